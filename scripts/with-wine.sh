#!/usr/bin/env bash
# Runs one command inside a Wine session of its own (prefix, Xvfb, persistent wineserver):
#   scripts/with-wine.sh <prefix-dir> <command> [args...]
# e.g. scripts/with-wine.sh build/wine-prefix ctest --test-dir build/win64 -R Pipe
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$1; shift
. "$root/scripts/wine-session.sh"
wine_session_start "$prefix" || { echo "with-wine: no Wine session" >&2; exit 1; }
"$@"
rc=$?
wine_session_stop
exit $rc
