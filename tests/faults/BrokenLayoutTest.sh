#!/usr/bin/env bash
# The real program with a broken stored layout cannot create its form: it shows the "Application
# Error" box naming the line, and ends with exit code 1 once the box is answered. On Windows also as
# a desktop starts it, through start (ShellExecute), without a console and its standard handles: the
# line for standard error goes nowhere, and the box still shows. (A descriptor closed by a Unix
# shell, 2>&-, is Wine's own to fill: its loader opens the working folder onto it before the program
# runs.)
#   BrokenLayoutTest.sh PROGRAM [linux|wine]
program="$1"
source "$(dirname "$0")/../support/platform.sh" "${2:-linux}" || exit 1
platform_session openbox || fail "no display with openbox"
starts=(console)
[ "$platform" = wine ] && starts+=(none)
for start in "${starts[@]}"; do
  if [ "$start" = console ]; then
    platform_start "$program"
  else
    "$wine" start /wait /unix "$(realpath "$program")" </dev/null >"$work/start.log" 2>&1 &
    app=$!
  fi
  box="$(xsession_wait_for_window "Application Error")" || fail "$start: no Application Error box"
  wait_for_frame "$box" || fail "$start: the box was not framed"
  xdotool windowactivate --sync "$box" key Return || fail "$start: the box took no key"
  wait_for 10 sh -c "! kill -0 $app" || fail "$start: still running 10 s after the box was answered"
  wait "$app"
  code=$?
  app=""
  [ "$start" = none ] || grep -q "Application Error: Layout line 7: unknown property Colour of TForm1." "$work/program.log" ||
    fail "not the message expected"
  [ "$code" -eq 1 ] || fail "$start: exit code $code, expected 1"
  echo "ok: standard streams $start: box shown, answered, exit code 1"
done
