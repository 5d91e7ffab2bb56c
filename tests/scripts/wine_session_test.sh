#!/usr/bin/env bash
# scripts/wine-session.sh against stand-in Xvfb and wineserver: a session in a shell that
# ran one before starts a display of its own, and a display the caller gave is left alone.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; fails=$((fails+1)); fi
}

mkdir -p "$work/bin" "$work/prefix"
touch "$work/prefix/.vorlix-ready"
# Names a new display number on fd 3 each start, as Xvfb -displayfd does, then waits.
cat >"$work/bin/Xvfb" <<SH
#!/bin/sh
n=\$(( \$(cat "$work/count" 2>/dev/null || echo 40) + 1 ))
echo "\$n" >"$work/count"
echo "\$n" >&3
exec sleep 300
SH
printf '#!/bin/sh\n[ "$1" = -p ] && exec sleep 300\nexit 0\n' >"$work/bin/wineserver"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/wine64"
chmod +x "$work/bin/"*
PATH=$work/bin:$PATH

# shellcheck source=../../scripts/wine-session.sh
. "$here/../../scripts/wine-session.sh"
WINE64=$work/bin/wine64

unset DISPLAY
wine_session_start "$work/prefix" 2>/dev/null
check "the first session starts a display" test "${DISPLAY:-}" = :41
xvfb=$_ws_started_xvfb
wine_session_stop
check "stop ends its display server" bash -c "! kill -0 $xvfb 2>/dev/null"
check "stop forgets the display it ended" test -z "${DISPLAY+set}"
wine_session_start "$work/prefix" 2>/dev/null
check "a second session in the same shell starts its own display" test "${DISPLAY:-}" = :42
wine_session_stop

export DISPLAY=:7
wine_session_start "$work/prefix" 2>/dev/null
check "a display the caller gave is used" test "$DISPLAY" = :7 -a -z "$_ws_started_xvfb"
wine_session_stop
check "and kept after stop" test "${DISPLAY:-}" = :7

[ "$fails" -eq 0 ]
