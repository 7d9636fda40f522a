#!/usr/bin/env bash
# scripts/test.sh on a copy of the scripts folder whose set-up and build are stand-ins, with a ctest
# on PATH that replays what ctest prints: every suite runs whatever the one before gave, each gets
# its line, the last line sums the counts, and the exit code fails when any suite failed. The copy
# lies in a folder with letters beyond ASCII, spaces, a quote and a "$(", which no path in the
# script may split, expand or run; the sanitizers get their suppressions' path quoted.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fake="$tmp/Čačak žüñ 'q' \$(false) x/clone"
mkdir -p "$fake/scripts" "$tmp/bin"
cp "$root/scripts/test.sh" "$fake/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$fake/scripts/setup.sh"
# The build fails where the case says so.
cat >"$fake/scripts/build.sh" <<'EOF'
#!/bin/sh
mkdir -p "$1"
echo "build $1" >>"$CALLS"
[ ! -e "$1/build-fails" ]
EOF
# ctest prints the case's output for this build folder and gives its exit code.
cat >"$tmp/bin/ctest" <<'EOF'
#!/bin/sh
echo "ctest $PWD" >>"$CALLS"
echo "lsan ${LSAN_OPTIONS:-}" >>"$CALLS"
cat ctest-output
exit "$(cat ctest-status)"
EOF
cp "$fake/scripts/build.sh" "$fake/scripts/build-windows.sh"
chmod +x "$fake/scripts/"*.sh "$tmp/bin/ctest"
export CALLS="$tmp/calls"

# suite_gives DIR passed|failed|no-build: what one suite's build and ctest give
suite_gives() {
  local dir="$fake/$1"
  mkdir -p "$dir"
  case "$2" in
    passed)
      printf '1/3 Test #1: a ....   Passed\n\n100%% tests passed, 0 tests failed out of 3\n\nThe following tests did not run:\n\t  3 - c (Skipped)\n' >"$dir/ctest-output"
      echo 0 >"$dir/ctest-status" ;;
    failed)
      printf '1/3 Test #1: a ....***Failed\n\n33%% tests passed, 2 tests failed out of 3\n\nThe following tests FAILED:\n\t  1 - a (Failed)\n\t  2 - b (Failed)\nErrors while running CTest\n' >"$dir/ctest-output"
      echo 8 >"$dir/ctest-status" ;;
    no-build) touch "$dir/build-fails" ;;
  esac
}

# case NORMAL SANITIZER WINDOWS EXIT LAST_LINE SUITE_LINE_PATTERNS...
case_() {
  local normal="$1" sanitizer="$2" windows="$3" want_status="$4" want_last="$5" out status pattern
  shift 5
  rm -rf "$fake/build" "$fake/build-sanitize" "$fake/build-windows" "$CALLS"
  suite_gives build "$normal"
  suite_gives build-sanitize "$sanitizer"
  suite_gives build-windows "$windows"
  out="$(PATH="$tmp/bin:$PATH" bash "$fake/scripts/test.sh" 2>&1)"
  status=$?
  local what="normal build $normal, sanitizer build $sanitizer, Windows build $windows"
  fail() { echo "FAIL: $what: $*"; echo "$out"; exit 1; }
  [ "$status" "$want_status" 0 ] || fail "exit code $status"
  [ "$(tail -n 1 <<<"$out")" = "$want_last" ] || fail "last line is not \"$want_last\""
  grep -qxF "build $fake/build-sanitize" "$CALLS" || fail "the sanitizer suite was not built"
  [ "$sanitizer" = no-build ] || grep -qxF "ctest $fake/build-sanitize" "$CALLS" || fail "the sanitizer suite did not run"
  [ "$sanitizer" = no-build ] || grep -A1 -xF "ctest $fake/build-sanitize" "$CALLS" |
    grep -qxF "lsan suppressions=\"$fake/tests/lsan.supp\"" || fail "the sanitizer suite's LSAN_OPTIONS do not quote the path"
  grep -qxF "build $fake/build-windows" "$CALLS" || fail "the Windows suite was not built"
  [ "$windows" = no-build ] || grep -qxF "ctest $fake/build-windows" "$CALLS" || fail "the Windows suite did not run"
  for pattern in "$@"; do
    grep -qxE "$pattern" <<<"$out" || fail "no line matching \"$pattern\""
  done
  echo "ok: $what: exit code $status, last line \"$want_last\""
}

ctest_line() { echo "$1% tests passed, $2 tests failed out of 3"; }
case_ failed passed passed -ne "7 passed, 2 failed" \
  "normal build: failed: $(ctest_line 33 2), 0 skipped \(ctest exit code 8\)" \
  "sanitizer build: passed: $(ctest_line 100 0), 1 skipped" \
  "Windows build under Wine: passed: $(ctest_line 100 0), 1 skipped" \
  "$(ctest_line 33 2)" "$(ctest_line 100 0)"
case_ no-build passed passed -ne "6 passed, 1 failed" \
  "normal build: failed: the build failed" "sanitizer build: passed: $(ctest_line 100 0), 1 skipped"
case_ passed failed passed -ne "7 passed, 2 failed" \
  "normal build: passed: $(ctest_line 100 0), 1 skipped" "sanitizer build: failed: .*"
case_ passed passed no-build -ne "6 passed, 1 failed" \
  "sanitizer build: passed: .*" "Windows build under Wine: failed: the build failed"
case_ passed passed passed -eq "9 passed, 0 failed" \
  "normal build: passed: .*" "sanitizer build: passed: .*" "Windows build under Wine: passed: .*"
