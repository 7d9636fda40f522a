#!/usr/bin/env bash
# The real program with a broken stored layout shows the "Application Error" box, naming the line,
# and ends with exit code 1 once the box is answered.
source "$(dirname "$0")/../support/harness.sh" || exit 1
binary="$1"
xsession_start none "$work" || fail "no display"
log="$work/satovi.log"

timeout 30 "$binary" 2>"$log" &
app=$!
box="$(xsession_wait_for_window "Application Error")"
[ -n "$box" ] || fail "no Application Error box"
xdotool windowfocus --sync "$box" && xdotool key Return || fail "the box took no key"
wait "$app"
status=$?
app=""
grep -q "Application Error: Layout line 7: unknown property Colour of TForm1." "$log" || fail "not the message expected"
[ "$status" -eq 1 ] || fail "exit code $status, expected 1"
echo "box shown, answered, exit code 1"
