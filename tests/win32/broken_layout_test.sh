#!/usr/bin/env bash
# Under Wine, the program with a broken stored layout cannot create its form: it shows the
# "Application Error" box naming the line, and ends with exit code 1 once the box is answered; also
# with no standard streams at all.
#   broken_layout_test.sh SATOVI_BROKEN_LAYOUT_EXE
source "$(dirname "$0")/wine_harness.sh" || exit 1
exe="$1"
wine_prepare
xsession_start openbox "$work" || fail "no display with openbox"
# Then started as a desktop starts it, through start (ShellExecute), without a console and its
# standard handles: the line for standard error goes nowhere, and the box still shows. (A descriptor
# closed by a Unix shell, 2>&-, is Wine's own to fill: its loader opens the working folder onto it
# before the program runs.)
for start in console none; do
  if [ "$start" = console ]; then
    "$wine" "$exe" >"$work/satovi.log" 2>&1 &
  else
    "$wine" start /wait /unix "$(realpath "$exe")" </dev/null >"$work/start.log" 2>&1 &
  fi
  app=$!
  box="$(xsession_wait_for_window "Application Error")" || fail "$start: no Application Error box"
  wait_for_frame "$box" || fail "$start: the box was not framed"
  xdotool windowactivate --sync "$box" key Return || fail "$start: the box took no key"
  wait_for 10 sh -c "! kill -0 $app" || fail "$start: still running 10 s after the box was answered"
  wait "$app"
  code=$?
  app=""
  [ "$start" = none ] || grep -q "Application Error: Layout line 7: unknown property Colour of TForm1." "$work/satovi.log" ||
    fail "not the message expected"
  [ "$code" -eq 1 ] || fail "$start: exit code $code, expected 1"
  echo "ok: standard streams $start: box shown, answered, exit code 1"
done
