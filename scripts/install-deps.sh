#!/bin/sh
# Installs the Debian packages that building, testing, fuzzing and benchmarking need.
# Each package is checked with dpkg first, so a second run installs nothing and is quick.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
libjpeg62-turbo-dev libpng-dev libtiff-dev zlib1g-dev
libgtest-dev libgmock-dev libbenchmark-dev
qt6-base-dev qt6-qpa-plugins fonts-liberation xvfb xauth appstream
libexiv2-dev libgif-dev libstb-dev
libjpeg-turbo-progs libimage-exiftool-perl imagemagick
"

missing=""
for p in $PACKAGES; do
    if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
echo "installing:$missing"
$SUDO apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
