#!/usr/bin/env bash
# Every DLL the product loads itself comes by full path or from System32 only. A bare name
# given to LoadLibraryW (or LoadLibraryExW without a search flag) is looked for in the
# executable's folder first, where anything may have been put beside us.
# Prints each such call and fails when there is one.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
bad=0
cd "$root/native"
while IFS= read -r hit; do
  echo "dll loads: $hit (load by full path, or LoadLibraryExW with LOAD_LIBRARY_SEARCH_SYSTEM32)"
  bad=1
done < <(grep -rnE '\bLoadLibrary(A|W)?[[:space:]]*\(|\bLoadLibraryExW?[[:space:]]*\([^)]*,[[:space:]]*(0|nullptr|NULL)[[:space:]]*\)' \
           --include='*.cpp' --include='*.h' src include | grep -v '^[^:]*:[0-9]*:[[:space:]]*//')
if [ "$bad" -ne 0 ]; then exit 1; fi
echo "dll loads: every DLL comes by full path or from System32"
