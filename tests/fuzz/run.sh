#!/usr/bin/env bash
# Builds the fuzz targets with the host-fuzz preset and runs them, sharing the given number
# of seconds, each on its committed corpus (wire lines: corpus/; page messages:
# corpus_page_messages/; backend texts: corpus_backend_texts/). Exits non-zero on a crash, leak or sanitizer report.
#   tests/fuzz/run.sh [seconds]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build=${VORLIX_FUZZ_BUILD:-$root/build/host-fuzz}
cd "$root"
"$root/scripts/setup.sh" fuzz
# shellcheck source=../../scripts/configure.sh
. "$root/scripts/configure.sh"
configure_preset host-fuzz "$build" "$build.configure.log"
cmake --build "$build" --target fuzz_wire_lines fuzz_page_messages fuzz_backend_texts -j "$(nproc 2>/dev/null || echo 2)" >"$build.build.log" 2>&1 \
  || { tail -n 40 "$build.build.log"; exit 1; }
# New inputs go to scratch copies so the committed corpora stay small.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
each=$(( seconds / 3 > 0 ? seconds / 3 : 1 ))
run_target() {  # target, corpus folder
  mkdir -p "$work/$1"
  cp "tests/fuzz/$2"/* "$work/$1/"
  # The fuzzer's progress lines go to a log; a failure shows its tail, a pass its totals.
  if ! "$build/tests/fuzz/$1" -max_total_time="$each" -max_len=4096 -timeout=10 \
    -print_final_stats=1 "$work/$1" >"$work/$1.log" 2>&1; then
    # From the sanitizer's or libFuzzer's first error line on, else the log's tail.
    echo "$1 FAILED:"
    local first
    first=$(grep -n -m1 -E '^==[0-9]+==|^ERROR: |^SUMMARY: ' "$work/$1.log" | cut -d: -f1)
    if [ -n "$first" ]; then tail -n "+$first" "$work/$1.log" | head -n 200; else tail -n 80 "$work/$1.log"; fi
    return 1
  fi
  echo "$1: $(grep -E '^Done [0-9]+ runs' "$work/$1.log" | tail -n 1)"
}
run_target fuzz_wire_lines corpus
run_target fuzz_page_messages corpus_page_messages
run_target fuzz_backend_texts corpus_backend_texts
