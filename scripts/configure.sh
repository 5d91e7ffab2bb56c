#!/usr/bin/env bash
# Sourced by the scripts that build: configures a preset's build tree, afresh when the tree
# was left by a configure that did not find its compiler (an empty release or debug flag
# set) or names a compiler that is not there or not the preset's.
#   . scripts/configure.sh; configure_preset <preset> <build dir> <log file>
# CMake's output goes to the log, which is printed when the configure fails.

# The value of one cache entry, empty when absent.
_cache_value() {  # cache file, name
  sed -n "s/^$2:[A-Z]*=//p" "$1" | head -n 1
}

# True when the tree at dir can be reused for preset.
build_tree_usable() {  # preset, dir
  local cache=$2/CMakeCache.txt compiler type flags
  [ -f "$cache" ] || return 1
  # A toolchain file sets the compiler outside the cache; what configure found is here.
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$2"/CMakeFiles/*/CMakeCXXCompiler.cmake 2>/dev/null | head -n 1)
  [ -n "$compiler" ] || compiler=$(_cache_value "$cache" CMAKE_CXX_COMPILER)
  [ -n "$compiler" ] && [ -x "$compiler" ] || return 1
  case $1 in
    win64|win64-debug) [ "$(basename "$compiler")" = x86_64-w64-mingw32-g++-posix ] || return 1 ;;
    win64-clang) case $(basename "$compiler") in clang++*) ;; *) return 1 ;; esac ;;
    host-fuzz) case $(basename "$compiler") in clang++*) ;; *) return 1 ;; esac ;;
    host|host-asan) case $(basename "$compiler") in *mingw*|clang++*) return 1 ;; esac ;;
  esac
  type=$(_cache_value "$cache" CMAKE_BUILD_TYPE)
  if [ -n "$type" ]; then
    flags=$(_cache_value "$cache" "CMAKE_CXX_FLAGS_$(tr '[:lower:]' '[:upper:]' <<<"$type")")
    [ -n "$flags" ] || return 1
  fi
  return 0
}

configure_preset() {  # preset, dir, log
  local preset=$1 dir=$2 log=$3 fresh=()
  mkdir -p "$(dirname "$log")"
  if [ -f "$dir/CMakeCache.txt" ] && ! build_tree_usable "$preset" "$dir"; then
    printf 'configure: %s was configured with another or a missing toolchain; configuring afresh\n' "$dir" >&2
    fresh=(--fresh)
  fi
  cmake --preset "$preset" -B "$dir" "${fresh[@]}" >"$log" 2>&1 || { cat "$log"; return 1; }
}
