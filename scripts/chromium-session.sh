#!/usr/bin/env bash
# Starts and stops the headless Chromium that real-page tests, the demo and the benchmarks
# drive over the DevTools protocol:
#   source scripts/chromium-session.sh; chromium_session_start <dir>; ...; chromium_session_stop
# The profile lives in <dir>/profile and the browser's output in <dir>/chromium.log. Exports
# VORLIX_CHROMIUM_DEVTOOLS=127.0.0.1:<port>. Only the browser this script started is stopped,
# by pid.

_cs_started=""
_cs_exported=""

_cs_log() { printf 'chromium-session: %s\n' "$*" >&2; }

chromium_session_start() {
  local dir=${1:?usage: chromium_session_start <dir>}
  local bin=${CHROMIUM:-/usr/bin/chromium}
  if [ -n "$_cs_started" ]; then
    _cs_log "already running (pid $_cs_started)"
    return 0
  fi
  if [ ! -x "$bin" ]; then
    _cs_log "no Chromium at $bin (scripts/setup.sh wine installs it)"
    return 1
  fi
  dir=$(mkdir -p "$dir/profile" && cd "$dir" && pwd) || return 1
  rm -f "$dir/profile/DevToolsActivePort"
  # Port 0: the browser picks a free port and writes it to DevToolsActivePort, so parallel
  # sessions never collide. The rest keeps it quiet and its pages the same size every run.
  "$bin" --headless --no-sandbox --remote-debugging-port=0 --remote-debugging-address=127.0.0.1 \
    --user-data-dir="$dir/profile" --no-first-run --no-default-browser-check \
    --disable-background-networking --disable-component-update --disable-sync \
    --disable-default-apps --disable-extensions --disable-breakpad --disable-crash-reporter \
    --disable-dev-shm-usage --disable-features=Translate,MediaRouter,OptimizationHints \
    --password-store=basic --use-mock-keychain --mute-audio --window-size=1280,1024 \
    about:blank </dev/null >"$dir/chromium.log" 2>&1 &
  _cs_started=$!
  local i port=""
  for i in $(seq 200); do
    if [ -s "$dir/profile/DevToolsActivePort" ]; then
      port=$(head -n 1 "$dir/profile/DevToolsActivePort")
      [ -n "$port" ] && break
    fi
    if ! kill -0 "$_cs_started" 2>/dev/null; then
      wait "$_cs_started" 2>/dev/null
      _cs_started=""
      _cs_log "Chromium exited at start; its output:"
      tail -n 20 "$dir/chromium.log" >&2
      return 1
    fi
    sleep 0.1
  done
  if [ -z "$port" ]; then
    _cs_log "Chromium wrote no DevToolsActivePort within 20 s (see $dir/chromium.log)"
    chromium_session_stop
    return 1
  fi
  export VORLIX_CHROMIUM_DEVTOOLS="127.0.0.1:$port"
  _cs_exported=1
  _cs_log "Chromium $(basename "$bin") pid $_cs_started at $VORLIX_CHROMIUM_DEVTOOLS"
}

chromium_session_stop() {
  if [ -n "$_cs_started" ]; then
    kill "$_cs_started" 2>/dev/null
    local i
    for i in $(seq 50); do
      kill -0 "$_cs_started" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$_cs_started" 2>/dev/null
    wait "$_cs_started" 2>/dev/null
    _cs_started=""
  fi
  if [ -n "$_cs_exported" ]; then
    unset VORLIX_CHROMIUM_DEVTOOLS
    _cs_exported=""
  fi
}
