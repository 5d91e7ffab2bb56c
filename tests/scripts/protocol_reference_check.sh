#!/usr/bin/env bash
# Holds the protocol reference to the launcher's code: every row of the command table, every
# event word the launcher writes, every SYS notice, every VORLIX_ variable it reads and every
# fixed error text of its answers must be in the reference, and every command heading must
# still be a row.
#   protocol_reference_check.sh <reference.md> <source root>
# Prints one line per gap and exits 1 when there is any.
set -u
doc=$1
src=$2
table=$src/native/src/core/command_table.cpp
for f in "$doc" "$table"; do
  [ -f "$f" ] || { echo "missing: $f"; exit 2; }
done

# Heading lines of one "## <title>" section of the reference.
headings() {  # section title
  awk -v s="## $1" '/^## / { on = ($0 == s) } on && /^### /' "$doc"
}
# The names a heading gives in backticks, "TITLE@<window>" counting as TITLE.
heading_names() {  # section title
  headings "$1" | grep -oE '`[A-Z][A-Z0-9]*( [A-Z]+)?@?' | sed -e 's/^`//' -e 's/@$//' | sort -u
}
section() {  # section title: its whole text
  awk -v s="## $1" '/^## / { on = ($0 == s) } on' "$doc"
}

# The command table's tokens: "TITLE@" and "TITLE " are both TITLE; "AUDIOTAP STOP" stays two words.
commands=$(grep -oE '^\s*\{"[^"]+' "$table" | sed -E 's/^\s*\{"//; s/[ @]+$//' | sort -u)
[ -n "$commands" ] || { echo "no rows read from $table"; exit 2; }

# Code the launcher is built from, comments left out.
code() {
  find "$src/native/src" "$src/native/include" \( -name '*.cpp' -o -name '*.h' \) ! -path '*/core/command_table.cpp' \
    -exec sed -e 's://.*$::' {} +
}
# Upper-case words that open a string literal but are no wire word: a clipboard format name
# ("HTML Format") and a registry path.
not_wire='^(HTML|SOFTWARE)$'
words=$(code | grep -oE '"[A-Z][A-Z0-9]{2,}([ @	][^"]*)?"' | sed -E 's/^"([A-Z0-9]+).*/\1/' | sort -u | grep -vE "$not_wire")
sys_words=$(code | grep -oE '"SYS [a-z]+' | sed 's/^"//' | sort -u)
variables=$(code | grep -oE '"(VORLIX|WEBVIEW2)_[A-Z0-9_]+"' | tr -d '"' | sort -u)
# Fixed error texts of the answers, as the code writes them into JSON ("error":"...").
errors=$(code | grep -oE '\\"(error|message)\\":\\"[^\\"]+' | sed -E 's/.*\\"//' | sort -u)

command_headings=$(heading_names Commands)
event_headings=$(heading_names Events)
gaps=0
gap() { echo "$1"; gaps=$((gaps + 1)); }

while IFS= read -r name; do
  grep -qxF "$name" <<<"$command_headings" || gap "command without a heading under \"## Commands\": $name"
done <<<"$commands"
while IFS= read -r name; do
  grep -qxF "$name" <<<"$commands" || gap "heading under \"## Commands\" names no row of the command table: $name"
done <<<"$command_headings"
while IFS= read -r word; do
  grep -qxF "$word" <<<"$commands" && continue
  grep -qxF "$word" <<<"$event_headings" || gap "event without a heading under \"## Events\": $word"
done <<<"$words"
events_text=$(section Events)
while IFS= read -r notice; do
  [ -z "$notice" ] || grep -qF "$notice" <<<"$events_text" || gap "SYS notice not described under \"## Events\": $notice"
done <<<"$sys_words"
env_text=$(section "Environment variables")
while IFS= read -r var; do
  grep -qF "\`$var\`" <<<"$env_text" || gap "variable not listed under \"## Environment variables\": $var"
done <<<"$variables"
while IFS= read -r text; do
  [ -z "$text" ] || grep -qF "$text" "$doc" || gap "error text the reference does not give: $text"
done <<<"$errors"
[ -n "$errors" ] || gap "no error texts read from the code"
[ "$gaps" -eq 0 ]
