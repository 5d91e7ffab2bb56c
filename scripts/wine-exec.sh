#!/usr/bin/env bash
# Runs a Windows program under Wine: ctest's cross-compiling emulator.
# The session script (scripts/wine-session.sh) sets WINEPREFIX and DISPLAY; the defaults
# here let a single ctest run work too, if more slowly.
: "${WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build/wine-prefix}"
export WINEPREFIX WINEARCH=win64
# Downloads and the Recycle Bin stay inside the prefix (see wine-session.sh).
export XDG_DATA_HOME="$WINEPREFIX/xdg-data"
for d in "$WINEPREFIX"/drive_c/users/*/Downloads; do
  if [ -L "$d" ]; then rm -f "$d" && mkdir -p "$d"; fi
done
export WINEDEBUG="${WINEDEBUG:--all}"
exec /usr/lib/wine/wine64 "$@"
