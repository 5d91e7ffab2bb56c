#!/usr/bin/env bash
# Runs a Windows program under Wine: ctest's cross-compiling emulator.
# The session script (scripts/wine-session.sh) sets WINEPREFIX and DISPLAY; the defaults
# here let a single ctest run work too, if more slowly.
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build/wine-prefix}"
export WINEPREFIX WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
exec /usr/lib/wine/wine64 "$@"
