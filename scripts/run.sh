#!/bin/sh
# `make run`: opens the browser in the current folder. Without a display it starts one
# under Xvfb. Where the browser is not built, lists a sample picture with brimsett-info.
set -eu
build=$1
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -x "$build/app/brimsett" ]; then
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "no display: starting the browser under Xvfb"
        exec xvfb-run -a "$build/app/brimsett"
    fi
    exec "$build/app/brimsett"
fi
sample="$build/sample/sample.jpg"
"$build/tools/make-sample" "$sample"
exec "$build/tools/brimsett-info" "$sample"
