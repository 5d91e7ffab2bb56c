#!/usr/bin/env bash
# Runs the benchmarks under Wine, in one Wine session. Prints medians and ratios; never
# pass/fail. Each benchmark takes turns between the launcher and its ceiling in short
# batches, so the machine's drift hits both alike; the load average is printed around each.
#   bench/run.sh                          all three, with their defaults
#   bench/run.sh wire [rounds] [pipelined] [--batch n] [--burst n] [--seconds s]
#                                         a headless launcher against a minimal echo client
#                                         over the same kind of pipe (at most 2000 round
#                                         trips and 20000 pipelined commands per series, in
#                                         about 60 s)
#   bench/run.sh startup [runs]           CreateProcess to the first wire line and to the
#                                         stand-in's first Navigate, against a trivial GUI
#                                         program (default 20 runs)
#   bench/run.sh page [--calls n] [--burst n] [--inflight n] [--rounds n] [--seconds s]
#                     [--only launcher|ceiling] [--other-standin 'Z:\...\WebView2Loader.dll']
#                     [--other-launcher 'Z:\...\vorlix-launcher.exe']
#                                         a page call's round trip through the launcher on a
#                                         real Chromium page, against the same page calling a
#                                         binding of its own in the same Chromium (about 60 s;
#                                         starts a headless Chromium, scripts/chromium-session.sh;
#                                         bench/page/trace_hops.py shows where the launcher's
#                                         share goes, hop by hop, from a Wine trace;
#                                         --other-standin sets another stand-in build beside
#                                         this one, --other-launcher another launcher build;
#                                         the wire benchmark's echo client times the pipe
#                                         between batches, for the floor each run prints;
#                                         last figures in bench/README.md)
#   bench/run.sh [rounds] [pipelined]     the wire benchmark alone, as before
# BENCH_BUILD and BENCH_PREFIX choose the win64 build and Wine prefix directories.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$(realpath -m "${BENCH_BUILD:-build/win64}")
prefix=$(realpath -m "${BENCH_PREFIX:-build/wine-prefix}")

which=all
case "${1:-}" in
  wire|startup|page|all) which=$1; shift ;;
  "") ;;
  *) which=wire ;;
esac
targets="vorlix-launcher"
case $which in
  wire) targets="$targets bench_wire" ;;
  startup) targets="$targets bench_startup bench_trivial_gui vorlix_standin" ;;
  page) targets="$targets bench_page bench_wire vorlix_standin" ;;
  all) targets="$targets bench_wire bench_startup bench_trivial_gui bench_page vorlix_standin" ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset win64 -B "$build" >/dev/null
fi
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j 4 >/dev/null
cd "$build/bin"

load() { printf 'load: %s\n' "$(uptime | sed 's/.*load average/load average/')"; }

# The session scripts are not written for errexit; failures are collected in rc instead.
set +e
. "$root/scripts/wine-session.sh"
wine_session_start "$prefix" || { echo "bench: no Wine session" >&2; exit 1; }
rc=0
# Start-up first: after the wire flood the session's explorer.exe /desktop is gone, and
# every later GUI process then pays for that (about a second more to exit).
if [ "$which" = startup ] || [ "$which" = all ]; then
  load
  /usr/lib/wine/wine64 bench_startup.exe "$@" || rc=$?
  load
fi
if [ "$which" = page ] || [ "$which" = all ]; then
  [ "$which" = all ] && echo
  . "$root/scripts/chromium-session.sh"
  if chromium_session_start "$build/bench-chromium"; then
    load
    /usr/lib/wine/wine64 bench_page.exe "$@" || rc=$?
    load
    chromium_session_stop
  else
    rc=1
  fi
fi
if [ "$which" = wire ] || [ "$which" = all ]; then
  [ "$which" = all ] && echo
  load
  /usr/lib/wine/wine64 bench_wire.exe "$@" || rc=$?
  load
fi
wine_session_stop
exit $rc
