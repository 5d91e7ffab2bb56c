#!/usr/bin/env bash
# Which build trees the scripts reuse and which they configure afresh: fixtures of the
# files a configure leaves, one row per case.
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/configure.sh
. "$here/../../scripts/configure.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A compiler that exists, under the names the presets use.
mkdir -p "$work/bin"
for name in x86_64-w64-mingw32-g++-posix c++ clang++; do
  printf '#!/bin/sh\n' >"$work/bin/$name"
  chmod +x "$work/bin/$name"
done

# tree name, build type, release/debug flags, compiler recorded by configure ("" none),
# compiler in the cache ("" none)
tree() {
  local dir=$work/$1
  mkdir -p "$dir/CMakeFiles/3.25.1"
  {
    echo "CMAKE_BUILD_TYPE:STRING=$2"
    echo "CMAKE_CXX_FLAGS_RELEASE:STRING=$3"
    echo "CMAKE_CXX_FLAGS_DEBUG:STRING=$3"
    [ -n "$5" ] && echo "CMAKE_CXX_COMPILER:FILEPATH=$5"
  } >"$dir/CMakeCache.txt"
  [ -n "$4" ] && echo "set(CMAKE_CXX_COMPILER \"$4\")" >"$dir/CMakeFiles/3.25.1/CMakeCXXCompiler.cmake"
  echo "$dir"
}

failed=0
passed=0
check() {  # what, preset, dir, expected (reuse|fresh)
  local got=fresh
  build_tree_usable "$2" "$3" && got=reuse
  if [ "$got" = "$4" ]; then passed=$((passed+1)); else failed=$((failed+1)); echo "FAIL: $1: $got, expected $4"; fi
}

mingw=$work/bin/x86_64-w64-mingw32-g++-posix
check "win64 tree as configured" win64 "$(tree ok Release '-O3 -DNDEBUG' "$mingw" '')" reuse
check "configure that found no compiler" win64 "$(tree nocc Release '' '' 'x86_64-w64-mingw32-g++-posix')" fresh
check "compiler found but release flags empty" win64 "$(tree noflags Release '' "$mingw" '')" fresh
check "compiler since removed" win64 "$(tree gone Release '-O3' "$work/bin/removed-g++" '')" fresh
check "host compiler in a win64 tree" win64 "$(tree host-in-win Release '-O3' "$work/bin/c++" '')" fresh
check "mingw compiler in a host tree" host "$(tree win-in-host Debug '-g' "$mingw" '')" fresh
check "host tree as configured" host "$(tree host Debug '-g' "$work/bin/c++" "$work/bin/c++")" reuse
check "fuzz tree needs clang" host-fuzz "$(tree fuzz-gcc Debug '-g' "$work/bin/c++" '')" fresh
check "fuzz tree with clang" host-fuzz "$(tree fuzz Debug '-g' "$work/bin/clang++" '')" reuse
check "win64 debug tree as configured" win64-debug "$(tree dbg Debug '-g' "$mingw" '')" reuse
check "host compiler in a win64 debug tree" win64-debug "$(tree dbg-host Debug '-g' "$work/bin/c++" '')" fresh
check "clang tree as configured" win64-clang "$(tree clang Release '-O3' "$work/bin/clang++" '')" reuse
check "mingw g++ in a clang tree" win64-clang "$(tree clang-gcc Release '-O3' "$mingw" '')" fresh
check "no tree at all" win64 "$work/none" fresh

echo "build trees: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
