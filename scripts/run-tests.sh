#!/usr/bin/env bash
# Builds everything and runs every test tier; ends with a pass/fail summary.
#   scripts/run-tests.sh            all tiers
#   scripts/run-tests.sh host wine  only the named tiers (host, asan, wine, debug, clang, msvc, js, fuzz)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tiers=("$@")
[ ${#tiers[@]} -eq 0 ] && tiers=(host asan wine debug clang msvc js fuzz)
jobs=$(nproc 2>/dev/null || echo 2)
results=()
passed=0
failed=0

record() {  # tier, status
  results+=("$(printf '%-6s %s' "$1" "$2")")
  case $2 in PASS*) passed=$((passed+1)) ;; *) failed=$((failed+1)) ;; esac
}

# A failed ctest tier names its failed tests again in the summary, with each one's first
# failure lines (or its first output lines when none looks like one): the full output
# scrolls away behind the later tiers.
failures=()
note_failed_tests() {  # tier, build folder
  local list="$2/Testing/Temporary/LastTestsFailed.log" log="$2/Testing/Temporary/LastTest.log" name
  [ -f "$list" ] || return 0  # ctest did not get as far as running tests
  while IFS= read -r line; do
    name=${line#*:}
    failures+=("$1: $name")
    if [ -f "$log" ]; then
      while IFS= read -r detail; do failures+=("    $detail"); done < <(
        awk -v t="$name" '
          { head = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", head) }
          head == t && head != $0 { on = 1; next }
          on && /^<end of output>/ { exit }
          on && /^Command:/ { next }
          on && /Failure|FAILED|rror|Expected|Which is|Value of|Actual|imeout|exit code/ { print; n++ }
          on && /^Output:/ { out = 1; next }
          out && m < 8 && NF && !/^-+$/ { first[m++] = $0 }
          n >= 8 { exit }
          END { if (!n) for (i = 0; i < m; i++) print first[i] }' "$log" | cut -c1-300)
    fi
  done < "$list"
}

# shellcheck source=configure.sh
. "$root/scripts/configure.sh"

build_preset() {  # preset
  configure_preset "$1" "build/$1" "build/$1-configure.log" || return 1
  cmake --build --preset "$1" -j "$jobs" 2>&1 | tail -n 40 | grep -v '^\[' ; return "${PIPESTATUS[0]}"
}

# Tests that failed among several Wine processes at once run again, one at a time; the
# tier passes only if every one of them passes then, and the summary names each of them,
# so a test that fails now and then stays in view without failing the run.
flaky=()
rerun_failed_alone() {  # tier, preset
  local list="build/$2/Testing/Temporary/LastTestsFailed.log" name names=()
  [ -f "$list" ] || return 1
  while IFS= read -r line; do names+=("${line#*:}"); done < "$list"
  [ ${#names[@]} -le 5 ] || return 1  # more than a few is a real failure, not noise
  echo "=== $1: running the ${#names[@]} failed test(s) again, one at a time"
  VORLIX_REQUIRE_CHROMIUM=1 ctest --preset "$2" --rerun-failed -j1 --output-on-failure || return 1
  for name in "${names[@]}"; do flaky+=("$1: $name (failed, then passed alone)"); done
}

# Runs a Windows build's tests in one Wine session with a Chromium of its own; tests of real
# pages drive that browser and may not skip here.
wine_ctest() {  # tier, preset, ctest arguments...
  local tier=$1 preset=$2
  shift 2
  # shellcheck source=wine-session.sh
  . "$root/scripts/wine-session.sh"
  # shellcheck source=chromium-session.sh
  . "$root/scripts/chromium-session.sh"
  rm -f "build/$preset/Testing/Temporary/LastTestsFailed.log"
  if ! wine_session_start "$root/build/wine-prefix"; then
    record "$tier" "FAIL (no Wine session)"
  elif chromium_session_start "$root/build/chromium-session"; then
    if VORLIX_REQUIRE_CHROMIUM=1 ctest --preset "$preset" "$@"; then record "$tier" PASS
    elif rerun_failed_alone "$tier" "$preset"; then record "$tier" "PASS (flaky: see below)"
    else record "$tier" FAIL; note_failed_tests "$tier" "build/$preset"; fi
    chromium_session_stop
  else
    record "$tier" "FAIL (no Chromium session)"
  fi
  wine_session_stop
}

clang_smoke_tests='^(Entry\.ModeWordsReachTheirModes|LaunchNormal\.(MainWindowCarriesThePageScriptsAndSettings|ClosingThePipeEndsWithZero|ClosingTheMainWindowEndsWithZero)|DispatchMainWindow\.(TitleSizeAndScriptsReachTheMainWindow|PageCallGoesOutWithItsOriginAndTheAnswerComesBack)|PageThroughLauncher\.ReplySettlesThePagePromiseWithItsPayloadAndAnErrorStatusRejectsIt)$'

mkdir -p build
if ! "$root/scripts/setup.sh" "${tiers[@]}"; then
  echo "set-up failed: see the lines above"
  echo "tiers: 0 passed, ${#tiers[@]} failed"
  exit 1
fi
for tier in "${tiers[@]}"; do
  echo "=== tier: $tier"
  case $tier in
    host|asan)
      preset=host; [ "$tier" = asan ] && preset=host-asan
      # ctest keeps an earlier run's list of failures when everything passes: never read it.
      rm -f "build/$preset/Testing/Temporary/LastTestsFailed.log"
      if build_preset "$preset" && ctest --preset "$preset" -j "$jobs"; then record "$tier" PASS
      else record "$tier" FAIL; note_failed_tests "$tier" "build/$preset"; fi
      ;;
    wine)
      if build_preset win64; then wine_ctest wine win64 -j 4
      else record wine FAIL; fi
      ;;
    clang)
      # The same product built by clang and lld, warnings as errors; a few tests of start-up,
      # a page call and the end run against its launcher (the tests find it beside them).
      if build_preset win64-clang; then wine_ctest clang win64-clang -j 4 --no-tests=error -R "$clang_smoke_tests"
      else record clang FAIL; fi
      ;;
    debug)
      # Debug builds for Windows (-O0 -g) must keep building; their tests are the wine tier's.
      if build_preset win64-debug; then record debug PASS; else record debug FAIL; fi
      ;;
    msvc)
      # The Visual Studio build's compile step against the official SDK headers (tests/msvc).
      if tests/msvc/run.sh; then record msvc PASS; else record msvc FAIL; fi
      ;;
    js)
      if [ -x tests/js/run.sh ]; then
        if tests/js/run.sh; then record js PASS; else record js FAIL; fi
      else
        record js "SKIP (no page-script tests yet)"
      fi
      ;;
    fuzz)
      if [ -x tests/fuzz/run.sh ]; then
        if tests/fuzz/run.sh "${VORLIX_FUZZ_SECONDS:-60}"; then record fuzz PASS; else record fuzz FAIL; fi
      else
        record fuzz "SKIP (no fuzz targets yet)"
      fi
      ;;
    *) echo "unknown tier $tier"; record "$tier" FAIL ;;
  esac
done

echo
echo "=== summary"
printf '%s\n' "${results[@]}"
if [ ${#flaky[@]} -gt 0 ]; then
  echo "passed only when run again:"
  printf '  %s\n' "${flaky[@]}"
fi
if [ ${#failures[@]} -gt 0 ]; then
  echo "failed tests:"
  printf '  %s\n' "${failures[@]}"
fi
echo "tiers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
