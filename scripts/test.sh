#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: once as a normal build, once under AddressSanitizer
# and UndefinedBehaviorSanitizer, and the Windows build under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

run_suite() {
  local dir="$1"
  shift
  "$root/scripts/build.sh" "$dir" -DSATOVI_TESTS=ON "$@"
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)")
}

echo "== normal build"
run_suite "$root/build"
echo "== sanitizer build"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$root/build-sanitize" -DSATOVI_SANITIZE=ON
echo "== Windows build under Wine"
"$root/scripts/build-windows.sh" "$root/build-windows" -DSATOVI_TESTS=ON
(cd "$root/build-windows" && ctest --output-on-failure -j"$(nproc)")
