#!/usr/bin/env bash
# Under Wine, the program with a broken stored layout cannot create its form: it shows the
# "Application Error" box naming the line, and ends with exit code 1 once the box is answered.
#   broken_layout_test.sh SATOVI_BROKEN_LAYOUT_EXE
source "$(dirname "$0")/wine_harness.sh" || exit 1
exe="$1"
wine_prepare
xsession_start openbox "$work" || fail "no display with openbox"
"$wine" "$exe" >"$work/satovi.log" 2>&1 &
app=$!
box="$(xsession_wait_for_window "Application Error")" || fail "no Application Error box"
wait_for_frame "$box" || fail "the box was not framed"
xdotool windowactivate --sync "$box" key Return || fail "the box took no key"
wait_for 10 sh -c "! kill -0 $app" || fail "still running 10 s after the box was answered"
wait "$app"
code=$?
app=""
grep -q "Application Error: Layout line 7: unknown property Colour of TForm1." "$work/satovi.log" ||
  fail "not the message expected"
[ "$code" -eq 1 ] || fail "exit code $code, expected 1"
echo "ok: box shown, answered, exit code 1"
