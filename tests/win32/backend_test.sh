#!/usr/bin/env bash
# Runs the Win32 backend's GoogleTest cases under Wine on a virtual display of their own: Wine
# makes no window without one.
#   backend_test.sh WIN32_BACKEND_TESTS_EXE
source "$(dirname "$0")/wine_harness.sh" || exit 1
wine_prepare
xsession_start openbox "$work" || fail "no display with openbox"
"$wine" "$1" 2>&1 | tr -d '\r' | tee "$work/tests.log"
code=${PIPESTATUS[0]}
[ "$code" -eq 0 ] || fail "exit code $code"
