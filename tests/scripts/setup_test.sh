#!/usr/bin/env bash
# What the set-up asks for on a machine that has every Debian package but lacks the
# tools that do not come from the package list (node, npm, dotnet): run as a user, on a
# PATH of stubs, it must fail and name the packages to install, or pass when all is there.
set -u
here=$(cd "$(dirname "$0")" && pwd)
setup=$here/../../scripts/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The few real tools the script uses, and stubs: every package installed but Debian's
# nodejs and npm (node comes from elsewhere, when at all), a non-root user.
base=$work/base
mkdir -p "$base"
for tool in dirname sort awk grep mkdir; do
  ln -s "$(command -v "$tool")" "$base/$tool"
done
cat >"$base/dpkg-query" <<'EOF'
#!/bin/sh
for a in "$@"; do case $a in -*|nodejs|npm) ;; *) echo "$a ii " ;; esac; done
EOF
printf '#!/bin/sh\necho 1000\n' >"$base/id"
chmod +x "$base/dpkg-query" "$base/id"

# A PATH with the base tools and the named extra stubs.
path_with() {  # name, extra tool...
  local dir=$work/$1
  shift
  mkdir -p "$dir"
  local t
  for t in "$@"; do printf '#!/bin/sh\nexit 0\n' >"$dir/$t" && chmod +x "$dir/$t"; done
  echo "$dir:$base"
}

failed=0
passed=0
check() {  # what, PATH, parts, expected exit (0|1), text the output must hold ("" none)
  local out rc
  out=$(PATH=$2 "$BASH" "$setup" $3 2>&1)
  rc=$?
  if [ "$rc" -ne "$4" ] || { [ -n "$5" ] && ! grep -qF -- "$5" <<<"$out"; }; then
    failed=$((failed+1))
    printf 'FAIL: %s: exit %s, expected %s; output:\n%s\n' "$1" "$rc" "$4" "$out"
  else
    passed=$((passed+1))
  fi
}

check "demo without node" "$(path_with demo-nonode dotnet)" demo 1 "missing Debian packages: nodejs"
check "demo with node" "$(path_with demo-node dotnet node)" demo 0 ""
check "page tests without npm" "$(path_with js-nonpm node)" js 1 "nodejs npm"
check "wine without dotnet" "$(path_with wine-nodotnet node)" wine 1 "the dotnet client"
check "wine without node" "$(path_with wine-nonode dotnet)" wine 1 "missing Debian packages: nodejs"
check "wine with node" "$(path_with wine-node dotnet node)" wine 0 ""
check "MSVC-mode check without dotnet" "$(path_with msvc-nodotnet)" msvc 1 "the dotnet client"
check "clang build with dotnet" "$(path_with clang-dotnet dotnet)" clang 0 ""
check "host tier needs neither" "$(path_with host-only)" host 0 ""

echo "set-up: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
