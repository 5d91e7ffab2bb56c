#!/usr/bin/env bash
# Page-script tests in headless Chromium: the set-up script installs the browser and the
# test runner's one package when they are missing; finds the browser ($CHROMIUM or chromium
# on PATH) and runs node's test runner.
set -eu
cd "$(dirname "$0")"
../../scripts/setup.sh js
if [ -z "${CHROMIUM:-}" ]; then
  for name in chromium chromium-browser; do
    if command -v "$name" >/dev/null 2>&1; then CHROMIUM=$(command -v "$name"); break; fi
  done
fi
if [ -z "${CHROMIUM:-}" ] || [ ! -x "$CHROMIUM" ]; then
  echo "run.sh: no chromium found (set CHROMIUM)" >&2
  exit 1
fi
export CHROMIUM
exec node --test ./*.test.js
