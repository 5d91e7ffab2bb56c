#!/usr/bin/env bash
# Builds the fuzz targets with the host-fuzz preset and runs each for the given number of
# seconds on the committed corpus. Exits non-zero on a crash, leak or sanitizer report.
#   tests/fuzz/run.sh [seconds]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build=${VORLIX_FUZZ_BUILD:-$root/build/host-fuzz}
cd "$root"
cmake --preset host-fuzz -B "$build" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target fuzz_wire_lines -j "$(nproc 2>/dev/null || echo 2)" >"$build.build.log" 2>&1 \
  || { tail -n 40 "$build.build.log"; exit 1; }
# New inputs go to a scratch copy so the committed corpus stays small.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fuzz/corpus/* "$work/"
"$build/tests/fuzz/fuzz_wire_lines" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 "$work"
