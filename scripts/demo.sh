#!/usr/bin/env bash
# The demo, in two parts, under Wine:
#  1. a scripted backend (vorlix-peer.exe) drives a headless launcher; both directions of the
#     wire are printed;
#  2. the showcase application (testing/demo-app, "vorlix notes"): a Node backend on the
#     client library (clients/node) starts a windowed launcher on the project's stand-in
#     WebView2 runtime in real-browser mode (Wine has no WebView2, so the pages run in a
#     headless Chromium and are painted into the launcher's windows). A scripted tour uses
#     the menu bar, tray, clipboard, hotkey, guards, save with its notification, and the
#     About window, saves a screenshot of each window with ImageMagick and quits; the
#     window's place and size are kept for the next run.
# Installs what is missing (scripts/setup.sh), builds what it needs into build/win64 and uses
# the Wine prefix build/wine-prefix (made on first use). Exits non-zero when a part fails,
# and when the page never called the backend.
#   scripts/demo.sh
# (VORLIX_DEMO_BUILD and VORLIX_DEMO_PREFIX choose another build folder and prefix.)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${VORLIX_DEMO_BUILD:-build/win64}
prefix=${VORLIX_DEMO_PREFIX:-build/wine-prefix}
bin=$build/bin

say() { printf 'demo: %s\n' "$*" >&2; }

"$root/scripts/setup.sh" demo || exit 1
# shellcheck source=configure.sh
. "$root/scripts/configure.sh"
mkdir -p build
if ! build_tree_usable win64 "$build"; then
  say "configuring the win64 preset (once)"
  configure_preset win64 "$build" build/demo-configure.log || exit 1
fi
say "building vorlix-launcher.exe, vorlix-peer.exe and the stand-in runtime"
if ! cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target vorlix-launcher vorlix-peer vorlix_standin >"build/demo-build.log" 2>&1; then
  tail -n 30 build/demo-build.log
  say "build failed (log: build/demo-build.log)"
  exit 1
fi

# shellcheck source=wine-session.sh
. "$root/scripts/wine-session.sh"
wine_session_start "$prefix" || { echo "demo: no Wine session" >&2; exit 1; }
trap wine_session_stop EXIT

mkdir -p build/demo
page=$root/build/demo/page.html
printf '<!doctype html><title>vorlix demo</title><p>Hello from the demo page.</p>\n' >"$page"

# What the backend says, one command at a time, with a pause so the replies come in order.
conversation() {
  sleep 1
  local line
  for line in "PERMCHK 1 camera" "AI available 7" "RET q42 0 {}" "QUIT"; do
    printf '%s\n' "$line"
    sleep 0.5
  done
}

cat <<'EOF'

  A backend (vorlix-peer.exe) creates a pipe and starts a headless launcher on it
  (VORLIX_NO_MAIN_WINDOW=1), then sends a few wire commands and ends with QUIT.

EOF

out=build/demo/wire.txt
conversation | (cd "$bin" && "$WINE64" vorlix-peer.exe --trace --linger 3000 \
    --env VORLIX_NO_MAIN_WINDOW=1 --env VORLIX_PIPE_TOKEN=demo-token \
    vorlix-launcher.exe "Z:${page//\//\\}" '{pipe}' "Demo" 640x480 1.2.3) | tee "$out" |
  sed -u -e 's/^-> /  backend  -> launcher : /' -e 's/^<- /  launcher -> backend  : /' -e 's/^-- /  .. /'
rc=${PIPESTATUS[1]}

echo
if ! grep -q '^-- connected' "$out"; then
  say "the launcher never connected to the pipe (vorlix-peer exit code $rc)."
  say "the headless launch sequence is probably not built yet; nothing more to show."
  exit 1
fi
say "headless launcher exited with code $rc"
[ "$rc" -eq 0 ] || exit "$rc"


# The demo application: a copy of the launcher with the stand-in runtime beside it as
# WebView2Loader.dll; VORLIX_STANDIN_BROWSER (passed on by the backend) makes its web views
# pages of the Chromium started here.
app=build/demo/app
mkdir -p "$app"
cp "$bin/vorlix-launcher.exe" "$app/"
cp "$build/standin/WebView2Loader.dll" "$app/"
shot=$root/build/demo/screenshot.png
shot_about=$root/build/demo/screenshot-about.png
rm -f "$shot" "$shot_about" "$root/build/demo/note.txt"  # each tour starts from the welcome note

if ! command -v node >/dev/null 2>&1; then
  say "the demo application's backend needs Node.js (node on PATH)"
  exit 1
fi
if [ ! -f "$root/scripts/chromium-session.sh" ]; then
  say "scripts/chromium-session.sh is missing: no Chromium for the real page"
  exit 1
fi
# shellcheck source=chromium-session.sh
. "$root/scripts/chromium-session.sh"
chromium_session_start "$root/build/demo/chromium" || { say "Chromium did not start"; exit 1; }
trap 'chromium_session_stop; wine_session_stop' EXIT

cat <<'EOF'

  The showcase application (testing/demo-app, "vorlix notes"): a Node backend on the client
  library starts a windowed launcher on the stand-in runtime in real-browser mode. It sets up
  a menu bar with accelerators, a tray menu, a global hotkey and page rules (only its own
  pages may call it); a scripted tour copies the note as text and HTML, presses the hotkey,
  tries a web link (refused by the rules) and a popup (denied by the backend's guard), edits
  and saves (a notification says so), opens the About window, whose rules refuse it a notes
  call, takes a screenshot of both windows and quits, confirming the unsaved change.

EOF

out=build/demo/wire-app.txt
node testing/demo-app/backend/main.js --tour --peer "$bin/vorlix-peer.exe" --launcher "$app/vorlix-launcher.exe" \
    --browser "$VORLIX_CHROMIUM_DEVTOOLS" --screenshot "$shot" --screenshot-about "$shot_about" \
    --state "$root/build/demo/window-state.json" --notes "$root/build/demo/note.txt" | tee "$out"
rc=${PIPESTATUS[0]}
echo
if [ "$rc" -eq 3 ]; then
  say "the page never called the backend: no real page ran"
elif [ "$rc" -ne 0 ]; then
  say "the demo application ended with code $rc"
fi
[ -f "$shot" ] && say "screenshot of the main window: $shot"
[ -f "$shot_about" ] && say "screenshot of the About window: $shot_about"
exit "$rc"
