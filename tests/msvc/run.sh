#!/usr/bin/env bash
# The compile step of the Visual Studio build, checked here: clang in MSVC mode, syntax only,
# over every Windows source of the launcher, against the official Windows SDK and WebView2
# headers the win64 configure restores, in the include order and with the definitions the
# Visual Studio build uses, with case-insensitive header lookup as on NTFS. Debian's libc++
# stands in for the MSVC standard library and vcruntime/ for the few toolset headers the
# SDK's C runtime headers include. It proves nothing about cl.exe's own front end or the link.
#   tests/msvc/run.sh        exits non-zero when any source fails
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
build=$root/build/msvc-check
jobs=$(nproc 2>/dev/null || echo 2)
"$root/scripts/setup.sh" msvc || exit 1

# The SDK packages come with the win64 configure; nothing is built there.
# shellcheck source=../../scripts/configure.sh
. "$root/scripts/configure.sh"
configure_preset win64 build/win64 build/win64-configure.log || exit 1
packages=$(sed -n 's/^VORLIX_NUGET_PACKAGES:[A-Z]*=//p' build/win64/CMakeCache.txt)
version_of() { sed -n "s/^set($1 \\([0-9.]*\\))\$/\\1/p" "$2"; }
wv2=$packages/microsoft.web.webview2/$(version_of VORLIX_WEBVIEW2_VERSION cmake/WebView2Sdk.cmake)/build/native/include
sdk=$(find "$packages/microsoft.windows.sdk.cpp/$(version_of VORLIX_WINDOWS_SDK_VERSION cmake/WindowsSdk.cmake)/c/Include" \
  -mindepth 1 -maxdepth 1 -name '10.*' 2>/dev/null | sort | tail -n 1)
if [ ! -f "$wv2/WebView2.h" ] || [ -z "$sdk" ] || [ ! -d "$sdk/ucrt" ]; then
  echo "msvc check: the restored SDK headers are missing under $packages"
  exit 1
fi
sdk_dirs=("$sdk/ucrt" "$sdk/um" "$sdk/shared" "$sdk/winrt")

# The generated headers, made by the same scripts the build runs.
rm -rf "$build"
mkdir -p "$build/logs"
cmake -DHEADER="$wv2/WebView2.h" -DOUT_DIR="$build/generated/webview2" -P cmake/GenerateWebView2Uuids.cmake || exit 1
scripts=$(find native/src/bridge/scripts -name '*.js' | sort | tr '\n' ';')
cmake -DOUT="$build/generated/scripts/page_scripts.cpp" "-DSCRIPTS=${scripts%;}" -P cmake/EmbedScripts.cmake || exit 1

# Every header by its name in any case, as NTFS finds it ("Windows.h" as <windows.h>,
# "AsyncInfo.h" as asyncinfo.h), the project's own included.
{
  printf '{"version": 0, "case-sensitive": "false", "roots": [\n'
  find "${sdk_dirs[@]}" "$wv2" "$root/native/src" "$root/native/include" "$build/generated" -type f | awk '
    NR > 1 { printf ",\n" }
    { printf "{\"type\": \"file\", \"name\": \"%s\", \"external-contents\": \"%s\"}", $0, $0 }'
  printf '\n]}\n'
} >"$build/case-insensitive.yaml"

# What the Visual Studio build compiles: every product .cpp but the host stand-ins, and the
# generated page scripts (native/CMakeLists.txt).
mapfile -t sources < <(find native/src -name '*.cpp' ! -name '*_host.cpp' | sort)
sources+=("$build/generated/scripts/page_scripts.cpp")

# The toolset's include folder comes first, then the SDK's, as %INCLUDE% of a Visual Studio
# prompt orders them; the project's own folders and the WebView2 ones come before them all.
clang=$(command -v clang++)
# libc++ of the same LLVM as the compiler (libc++-dev).
libcxx=$(dirname "$(readlink -f "$clang")")/../include/c++/v1
if [ ! -f "$libcxx/__config" ]; then
  echo "msvc check: no libc++ headers at $libcxx"
  exit 1
fi
INCLUDE="$root/tests/msvc/vcruntime;$(IFS=';'; echo "${sdk_dirs[*]}")"
export INCLUDE
flags=(--target=x86_64-pc-windows-msvc -fms-compatibility -fms-extensions -fms-compatibility-version=19.38
       -std=c++20 -fcxx-exceptions -fexceptions -fsyntax-only -pedantic-errors -Wno-language-extension-token
       -ivfsoverlay "$build/case-insensitive.yaml"
       -isystem "$libcxx" -D_LIBCPP_NO_VCRUNTIME
       -DWIN32 -D_WINDOWS -DNDEBUG -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX
       -D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00
       -I"$root/native/src" -I"$root/native/include" -I"$build/generated/scripts"
       -isystem "$wv2" -isystem "$build/generated/webview2")

check_one() {  # source
  local log
  log="$build/logs/$(tr '/' '_' <<<"${1#"$root"/}").log"
  "$clang" "${flags[@]}" "$1" >"$log" 2>&1 || echo "$1" >>"$build/failed"
}
export -f check_one
export clang build root
# Arrays do not pass through the environment: hand the flags over as one NUL-separated file.
printf '%s\0' "${flags[@]}" >"$build/flags"
printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} bash -c \
  'mapfile -d "" -t flags <"$build/flags"; check_one "$1"' _ {}

total=${#sources[@]}
if [ ! -s "$build/failed" ]; then
  echo "msvc check: all $total sources compile in MSVC mode against the official headers"
  exit 0
fi
mapfile -t failed < <(sort "$build/failed")
echo "msvc check: ${#failed[@]} of $total sources fail (logs in $build/logs):"
for f in "${failed[@]:0:20}"; do
  echo "  ${f#"$root"/}"
  grep -m 3 -E 'error:' "$build/logs/$(tr '/' '_' <<<"${f#"$root"/}").log" | cut -c1-300 | sed 's/^/      /'
done
exit 1
