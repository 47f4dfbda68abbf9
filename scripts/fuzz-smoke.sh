#!/bin/sh
# Runs every fuzz target over its seeds from the picture corpus, then fuzzes it briefly.
# Usage: fuzz-smoke.sh BUILD_DIR SECONDS
set -eu
build=$1
seconds=${2:-30}
top=$(cd "$(dirname "$0")/.." && pwd)
corpus=${BRIMSETT_CORPUS:-$top/../shared/corpus}
work=$build/fuzz-work
mkdir -p "$work"

status=0
for target in "$build"/fuzz/*_fuzzer; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    seeds=""
    if [ -d "$corpus" ] && [ -f "$top/fuzz/$name.seeds" ]; then
        while read -r dir; do
            case "$dir" in ''|'#'*) continue ;; esac
            [ -d "$corpus/$dir" ] && seeds="$seeds $corpus/$dir"
        done < "$top/fuzz/$name.seeds"
    fi
    [ -n "$seeds" ] || echo "$name: no corpus seeds; fuzzing from scratch"
    rm -rf "$work/$name"
    mkdir -p "$work/$name"
    echo "== $name (${seconds}s)"
    # The first folder receives new inputs; the corpus folders are only read.
    # shellcheck disable=SC2086
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=1048576 \
            -print_final_stats=1 "$work/$name" $seeds > "$work/$name.log" 2>&1; then
        tail -n 60 "$work/$name.log"
        echo "$name: FAILED"
        status=1
    else
        tail -n 3 "$work/$name.log"
    fi
done
exit $status
