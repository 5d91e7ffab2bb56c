#!/usr/bin/env bash
# Sets up and tears down the Wine session a test run uses:
#   source scripts/wine-session.sh; wine_session_start <prefix-dir>; ...; wine_session_stop
# A dedicated prefix (created once, then reused), Xvfb when no DISPLAY is set, and one
# persistent wineserver so every test process starts in milliseconds rather than seconds.
# Only what this script started is stopped, by pid.

WINE64=/usr/lib/wine/wine64
_ws_started_xvfb=""
_ws_started_server=""

_ws_log() { printf 'wine-session: %s\n' "$*" >&2; }

_ws_make_prefix() {
  local prefix=$1
  [ -f "$prefix/.vorlix-ready" ] && return 0
  # A half-made prefix may still have a server writing into it; a prefix built over its
  # leftovers misses settings, so it is removed whole or not used at all.
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  if ! rm -rf "$prefix" || ! mkdir -p "$prefix"; then
    _ws_log "cannot remove the unfinished Wine prefix $prefix"
    return 1
  fi
  _ws_log "creating Wine prefix in $prefix (once)"
  if ! "$WINE64" wineboot -i </dev/null >/dev/null 2>&1; then
    _ws_log "wineboot could not create the Wine prefix $prefix"
    return 1
  fi
  wineserver -w
  "$WINE64" winecfg -v win10 </dev/null >/dev/null 2>&1
  "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  local f
  for f in "Segoe UI" "Microsoft Sans Serif" "Arial" "Tahoma"; do
    "$WINE64" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$f" /d "Liberation Sans" /f </dev/null >/dev/null 2>&1
  done
  wineserver -w
  touch "$prefix/.vorlix-ready"
}

# A prefix links the user's Downloads folder to the Linux home, and Wine's Recycle Bin is
# the Linux user's Trash (under XDG_DATA_HOME): tests download and trash files, so both
# stay inside the prefix.
_ws_keep_inside() {
  local prefix=$1 d
  for d in "$prefix"/drive_c/users/*/Downloads; do
    if [ -L "$d" ]; then rm -f "$d" && mkdir -p "$d"; fi
  done
  mkdir -p "$prefix/xdg-data"
}

wine_session_start() {
  local prefix
  prefix=$(mkdir -p "$1" && cd "$1" && pwd)
  export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all XDG_DATA_HOME=$prefix/xdg-data
  if [ -z "${DISPLAY:-}" ]; then
    # Xvfb picks a free display itself and names it once it is ready: two sessions started
    # at the same moment would otherwise both see one number free and share one server.
    local numfile n="" i
    numfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 3>"$numfile" &
    _ws_started_xvfb=$!
    for i in $(seq 100); do
      n=$(tr -dc 0-9 <"$numfile")
      [ -n "$n" ] && break
      kill -0 "$_ws_started_xvfb" 2>/dev/null || break
      sleep 0.1
    done
    rm -f "$numfile"
    if [ -z "$n" ]; then
      _ws_log "Xvfb did not start"
      return 1
    fi
    export DISPLAY=":$n"
  fi
  if ! _ws_make_prefix "$prefix"; then
    wine_session_stop
    return 1
  fi
  _ws_keep_inside "$prefix"
  setsid wineserver -p </dev/null >/dev/null 2>&1 &
  _ws_started_server=$!
  # Starts the session's own processes; the prefix is whole, so a complaint here is only logged.
  "$WINE64" wineboot </dev/null >/dev/null 2>&1 || _ws_log "wineboot reported a failure; going on"
  return 0
}

wine_session_stop() {
  if [ -n "$_ws_started_server" ]; then
    wineserver -k >/dev/null 2>&1
    kill "$_ws_started_server" 2>/dev/null
    wait "$_ws_started_server" 2>/dev/null
    _ws_started_server=""
  fi
  if [ -n "$_ws_started_xvfb" ]; then
    kill "$_ws_started_xvfb" 2>/dev/null
    wait "$_ws_started_xvfb" 2>/dev/null
    _ws_started_xvfb=""
    # The display went with its server: a later session in this shell must start its own.
    unset DISPLAY
  fi
}
