#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: once as a normal build, once under AddressSanitizer
# and UndefinedBehaviorSanitizer, and the Windows build under Wine. Every suite runs whatever the one
# before gave; the run ends with a line per suite and one line "N passed, N failed" summed over them,
# and fails if any suite failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1

summary=()
passed=0
failed=0

# [builder=SCRIPT] suite NAME DIR [CMake options]: builds DIR with scripts/SCRIPT (build.sh unless
# given) and runs its tests. A suite whose build fails, or whose ctest gives no count, counts as one
# failure.
suite() {
  local name="$1" dir="$2" log line total=0 lost=0 skipped=0
  shift 2
  echo "== $name"
  mkdir -p "$dir"
  log="$dir/test-summary.log"
  if ! "$root/scripts/${builder:-build.sh}" "$dir" -DSATOVI_TESTS=ON "$@"; then
    summary+=("$name: failed: the build failed")
    failed=$((failed + 1))
    return
  fi
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)") 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
  if [[ "$line" =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    lost="${BASH_REMATCH[1]}"
    total="${BASH_REMATCH[2]}"
  else
    summary+=("$name: failed: ctest gave no count (exit code $status)")
    failed=$((failed + 1))
    return
  fi
  skipped="$(grep -c '(Skipped)$' "$log")"
  passed=$((passed + total - lost))
  failed=$((failed + lost))
  if [ "$status" -eq 0 ] && [ "$lost" -eq 0 ]; then
    summary+=("$name: passed: $line, $skipped skipped")
  else
    [ "$lost" -gt 0 ] || failed=$((failed + 1))
    summary+=("$name: failed: $line, $skipped skipped (ctest exit code $status)")
  fi
}

# One line per suite. The sanitizers split their options at blanks: the path is quoted.
suite "normal build" "$root/build"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=\"$root/tests/lsan.supp\"" UBSAN_OPTIONS=print_stacktrace=1 \
  suite "sanitizer build" "$root/build-sanitize" -DSATOVI_SANITIZE=ON
builder=build-windows.sh suite "Windows build under Wine" "$root/build-windows"

echo "== summary"
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
