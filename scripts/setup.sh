#!/usr/bin/env bash
# Installs what the build, the demo and the test tiers need, and nothing that is already
# there (one dpkg query when everything is present). Used by scripts/demo.sh,
# scripts/run-tests.sh and .ci/run; safe to run any number of times.
#   scripts/setup.sh [host] [asan] [wine] [debug] [clang] [msvc] [js] [fuzz] [demo]   (no argument: all)
# As root it installs the missing Debian packages itself; otherwise it prints the exact
# command to run and fails. The WebView2 SDK is restored by the win64 configure (dotnet).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
say() { printf 'setup: %s\n' "$*" >&2; }

parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(host asan wine debug clang msvc js fuzz demo)

packages=(cmake make g++ ca-certificates)
need_dotnet=0
need_npm=0
need_node=0
for part in "${parts[@]}"; do
  case $part in
    host|asan) packages+=(googletest libgtest-dev) ;;
    wine|debug|demo)
      packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 xvfb xauth
                 googletest fonts-liberation)
      # Real pages: the Windows tests and the demo drive Linux headless Chromium.
      [ "$part" = debug ] || packages+=(chromium)
      need_dotnet=1
      # The demo application's backend is a Node script.
      [ "$part" = demo ] && { packages+=(imagemagick); need_node=1; }
      # The wine tier also runs the Node client library's tests against the launcher.
      [ "$part" = wine ] && need_node=1
      ;;
    clang)
      # clang and lld over the mingw-w64 sysroot; its smoke tests run under Wine on real pages.
      packages+=(clang lld g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 xvfb
                 xauth googletest fonts-liberation chromium)
      need_dotnet=1
      ;;
    msvc)
      # clang in MSVC mode over the SDK headers the win64 configure restores, libc++ for std.
      packages+=(clang libc++-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix)
      need_dotnet=1
      ;;
    js) packages+=(chromium); need_npm=1 ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) say "unknown part '$part' (host asan wine debug clang msvc js fuzz demo)"; exit 2 ;;
  esac
done
# node and npm usually come with the machine (not from Debian, whose npm would clash).
if [ "$need_npm" = 1 ] && ! command -v npm >/dev/null 2>&1; then packages+=(nodejs npm); fi
if [ "$need_node" = 1 ] && ! command -v node >/dev/null 2>&1; then packages+=(nodejs); fi
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

missing=()
installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null | awk '$2 == "ii" {print $1}')
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    say "missing Debian packages: ${missing[*]}"
    say "run as root:  $cmd"
    exit 1
  fi
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null || { say "apt-get update failed"; exit 1; }
  apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null || {
    say "apt-get install failed; run: $cmd"
    exit 1
  }
fi

if [ "$need_dotnet" = 1 ] && ! command -v dotnet >/dev/null 2>&1; then
  say "the dotnet client (the .NET SDK) is missing: the win64 configure restores the WebView2 SDK with it."
  say "Debian 12 has no package for it; install the .NET SDK and put dotnet on PATH."
  exit 1
fi

if [ "$need_npm" = 1 ] && [ ! -d "$root/tests/js/node_modules/playwright-core" ]; then
  say "installing the page-script tests' npm packages"
  (cd "$root/tests/js" && npm ci --no-audit --no-fund >/dev/null) || { say "npm ci in tests/js failed"; exit 1; }
fi
exit 0
