#!/usr/bin/env bash
# The real program with a broken stored layout cannot create its form: it shows the "Application
# Error" box naming the line, and ends with exit code 1 once the box is answered.
#   BrokenLayoutTest.sh PROGRAM [linux|wine]
program="$1"
source "$(dirname "$0")/../support/platform.sh" "${2:-linux}" || exit 1
platform_session openbox || fail "no display with openbox"
platform_start "$program"
box="$(xsession_wait_for_window "Application Error")" || fail "no Application Error box"
wait_for_frame "$box" || fail "the box was not framed"
xdotool windowactivate --sync "$box" key Return || fail "the box took no key"
wait_for 10 sh -c "! kill -0 $app" || fail "still running 10 s after the box was answered"
wait "$app"
code=$?
app=""
grep -q "Application Error: Layout line 7: unknown property Colour of TForm1." "$work/program.log" ||
  fail "not the message expected"
[ "$code" -eq 1 ] || fail "exit code $code, expected 1"
echo "ok: box shown, answered, exit code 1"
