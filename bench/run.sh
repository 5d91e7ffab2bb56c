#!/usr/bin/env bash
# Runs the benchmarks under Wine, in one Wine session. Prints medians and ratios; never
# pass/fail.
#   bench/run.sh                          both, with their defaults
#   bench/run.sh wire [rounds] [pipelined] [--batch n] [--burst n] [--seconds s]
#                                         a headless launcher against a minimal echo client
#                                         over the same kind of pipe, taking turns in batches
#                                         (at most 2000 round trips and 20000 pipelined
#                                         commands per series, in about 60 s)
#   bench/run.sh startup [runs]           CreateProcess to the first wire line and to the
#                                         stand-in's first Navigate, against a trivial GUI
#                                         program (default 20 runs)
#   bench/run.sh [rounds] [pipelined]     the wire benchmark alone, as before
# BENCH_BUILD and BENCH_PREFIX choose the win64 build and Wine prefix directories.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$(realpath -m "${BENCH_BUILD:-build/win64}")
prefix=$(realpath -m "${BENCH_PREFIX:-build/wine-prefix}")

which=all
case "${1:-}" in
  wire|startup|all) which=$1; shift ;;
  "") ;;
  *) which=wire ;;
esac
targets="vorlix-launcher"
case $which in
  wire) targets="$targets bench_wire" ;;
  startup) targets="$targets bench_startup bench_trivial_gui vorlix_standin" ;;
  all) targets="$targets bench_wire bench_startup bench_trivial_gui vorlix_standin" ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset win64 -B "$build" >/dev/null
fi
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j 4 >/dev/null
cd "$build/bin"

# The session scripts are not written for errexit; failures are collected in rc instead.
set +e
. "$root/scripts/wine-session.sh"
wine_session_start "$prefix"
rc=0
# Start-up first: after the wire flood the session's explorer.exe /desktop is gone, and
# every later GUI process then pays for that (about a second more to exit).
if [ "$which" = startup ] || [ "$which" = all ]; then
  /usr/lib/wine/wine64 bench_startup.exe "$@" || rc=$?
fi
if [ "$which" = wire ] || [ "$which" = all ]; then
  [ "$which" = all ] && echo
  /usr/lib/wine/wine64 bench_wire.exe "$@" || rc=$?
fi
wine_session_stop
exit $rc
