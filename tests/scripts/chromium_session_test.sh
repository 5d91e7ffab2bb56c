#!/usr/bin/env bash
# scripts/chromium-session.sh against stand-in browsers: the port comes from the profile's
# DevToolsActivePort, stop ends only the browser the session started, and a browser that
# dies at start is a failure with its output shown.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
bystander=""
trap '[ -n "$bystander" ] && kill "$bystander" 2>/dev/null; rm -rf "$work"' EXIT
fails=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; fails=$((fails+1)); fi
}

# Writes the port file as Chromium does, then waits like a browser.
cat >"$work/good-browser" <<'SH'
#!/bin/sh
for a in "$@"; do case $a in --user-data-dir=*) dir=${a#--user-data-dir=} ;; esac; done
printf '45678\n/devtools/browser/abc\n' >"$dir/DevToolsActivePort"
exec sleep 300
SH
printf '#!/bin/sh\necho "cannot open display" >&2\nexit 3\n' >"$work/dying-browser"
chmod +x "$work/good-browser" "$work/dying-browser"

# shellcheck source=../../scripts/chromium-session.sh
. "$here/../../scripts/chromium-session.sh"

sleep 300 &
bystander=$!
mkdir -p "$work/s1/profile"
echo 999 >"$work/s1/profile/DevToolsActivePort"  # left by an earlier run
CHROMIUM=$work/good-browser chromium_session_start "$work/s1" 2>/dev/null
check "start succeeds" test $? -eq 0
check "the port of this start, not a stale file's" test "${VORLIX_CHROMIUM_DEVTOOLS:-}" = 127.0.0.1:45678
pid=$_cs_started
check "the browser runs" kill -0 "$pid"
chromium_session_stop
check "stop ends the browser" bash -c "! kill -0 $pid 2>/dev/null"
check "stop unsets the endpoint" test -z "${VORLIX_CHROMIUM_DEVTOOLS+set}"
check "stop leaves other processes alone" kill -0 "$bystander"
chromium_session_stop
check "a second stop is harmless" kill -0 "$bystander"

out=$(CHROMIUM=$work/dying-browser chromium_session_start "$work/s2" 2>&1)
rc=$?
check "a browser that dies at start fails the start" test "$rc" -ne 0
check "and its output is shown" grep -q "cannot open display" <<<"$out"
check "no endpoint after a failed start" test -z "${VORLIX_CHROMIUM_DEVTOOLS+set}"
out=$(CHROMIUM=$work/none chromium_session_start "$work/s3" 2>&1)
check "a missing browser fails with a message" test $? -ne 0 -a -n "$out"

[ "$fails" -eq 0 ]
