#!/bin/sh
# Runs every benchmark binary; each reports ours beside its peer library.
set -eu
build=$1
for b in "$build"/bench/*_bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true
done
