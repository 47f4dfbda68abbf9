#!/bin/sh
# `make run`: opens the browser in the current folder. Without a display it starts one
# under Xvfb.
set -eu
build=$1
program="$build/app/brimsett"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "no display: starting the browser under Xvfb"
    exec xvfb-run -a "$program"
fi
exec "$program"
