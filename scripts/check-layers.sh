#!/usr/bin/env bash
# The product's layers, lowest first. A file may include its own layer and the layers
# below it, never one above: the pure text helpers and the platform helpers at the
# bottom, the engine below the wire and every feature, the features in their order, and
# the start-up that lists them all at the top.
# Prints each upward include and fails when there is one.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
layers=(text platform engine wire windows bridge webviews menus_input services tools core)

level_of() {  # a path below native/src or native/include -> its layer's index, or empty
  local p=$1 first
  case $p in
    webview/*|include/webview/*) first=engine ;;
    webview2_compat/*|include/webview2_compat/*) first=platform ;;
    include/*) first=${p#include/}; first=${first%%/*} ;;
    src/*) first=${p#src/}; first=${first%%/*} ;;
    *) first=${p%%/*} ;;
  esac
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$first" ] && { echo "$i"; return; }
  done
}

bad=0
cd "$root/native"
while IFS= read -r file; do
  from=$(level_of "$file")
  [ -z "$from" ] && { echo "layers: $file is in no layer"; bad=1; continue; }
  while IFS= read -r inc; do
    to=$(level_of "$inc")
    [ -z "$to" ] && continue  # generated headers and the SDK's
    if [ "$to" -gt "$from" ]; then
      echo "layers: $file includes $inc (${layers[$to]} is above ${layers[$from]})"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src include -name '*.h' -o -name '*.cpp' | sort)
if [ "$bad" -ne 0 ]; then exit 1; fi
echo "layers: every include points down or across (${layers[*]})"
