#!/usr/bin/env bash
# Runs the wire benchmark under Wine: a headless launcher against a minimal echo client
# over the same kind of pipe. Prints medians and ratios; never pass/fail.
#   bench/run.sh [rounds] [pipelined]       (defaults 2000 and 100000)
# BENCH_BUILD and BENCH_PREFIX choose the win64 build and Wine prefix directories.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$(realpath -m "${BENCH_BUILD:-build/win64}")
prefix=$(realpath -m "${BENCH_PREFIX:-build/wine-prefix}")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset win64 -B "$build" >/dev/null
fi
cmake --build "$build" --target vorlix-launcher bench_wire -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
cd "$build/bin"
"$root/scripts/with-wine.sh" "$prefix" /usr/lib/wine/wine64 bench_wire.exe "$@"
