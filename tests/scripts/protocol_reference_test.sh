#!/usr/bin/env bash
# The protocol reference names everything the launcher's code speaks; and the check notices
# when a command, an event or a variable goes missing from it (a copy with one heading or
# line taken out, one row per case).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check=$here/protocol_reference_check.sh
doc=$root/docs/protocol.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

if ! out=$(bash "$check" "$doc" "$root"); then
  echo "docs/protocol.md is behind the code:"
  echo "$out"
  failed=1
fi

# case name ~ sed program that plants the gap ~ the report line it must give
while IFS="~" read -r name program expected; do
  sed -e "$program" "$doc" >"$work/doc.md"
  if out=$(bash "$check" "$work/doc.md" "$root"); then
    echo "$name: the check passed a reference with the gap planted"
    failed=1
  elif ! grep -qF "$expected" <<<"$out"; then
    echo "$name: expected a line with \"$expected\", got:"
    echo "$out"
    failed=1
  fi
done <<'CASES'
a command heading removed~/^### `WINOPEN`/d~command without a heading under "## Commands": WINOPEN
a two-word command removed~/^### `AUDIOTAP STOP`/d~command without a heading under "## Commands": AUDIOTAP STOP
an event heading removed~/^### `WINCLOSED`/d~event without a heading under "## Events": WINCLOSED
a context-menu event removed~/^### `CTX`/d~event without a heading under "## Events": CTX
a block word kept only as an event~/^## Commands/,/^## Events/s/, `MENU`, /, /~command without a heading under "## Commands": MENU
a heading for a command the table lacks~/^## Commands/a ### `NOSUCHCMD`~names no row of the command table: NOSUCHCMD
a SYS notice left out~s/SYS sleep/SYS nap/g~SYS notice not described under "## Events": SYS sleep
a variable left out~/^| `VORLIX_POPUPS`/d~variable not listed under "## Environment variables": VORLIX_POPUPS
an error text left out~s/credential delete failed/could not delete/~error text the reference does not give: credential delete failed
CASES
exit "$failed"
