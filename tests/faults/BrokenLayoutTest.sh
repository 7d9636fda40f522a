#!/usr/bin/env bash
# The real program with a broken stored layout shows the "Application Error" box, naming the line,
# and ends with exit code 1 once the box is answered.
source "$(dirname "$0")/xvfb.sh"
binary="$1"
start_xvfb
log="$(mktemp)"
trap 'stop_xvfb; rm -f "$log"' EXIT

timeout 30 "$binary" 2>"$log" &
program=$!
box="$(xsession_wait_for_window "Application Error")"
[ -n "$box" ] || { echo "no Application Error box"; cat "$log"; exit 1; }
xdotool windowfocus --sync "$box"
xdotool key Return
set +e
wait "$program"
status=$?
set -e
grep -q "Application Error: Layout line 7: unknown property Colour of TForm1." "$log" || { echo "message:"; cat "$log"; exit 1; }
[ "$status" -eq 1 ] || { echo "exit code $status, expected 1"; cat "$log"; exit 1; }
echo "box shown, answered, exit code 1"
