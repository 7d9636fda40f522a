#!/usr/bin/env bash
# The display going away while the program runs ends it promptly, with a message and a non-zero
# exit code; a hang or a busy loop would run into the timeout.
source "$(dirname "$0")/xvfb.sh"
binary="$1"
start_xvfb
log="$(mktemp)"
trap 'stop_xvfb; rm -f "$log"' EXIT

timeout 20 "$binary" 2>"$log" &
program=$!
[ -n "$(xsession_wait_for_window Form1)" ] || { echo "no window"; cat "$log"; exit 1; }
sleep 1  # let it run and spawn timers
start=$(date +%s%N)
kill "$xvfb_pid"
set +e
wait "$program"
status=$?
set -e
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$status" -ne 124 ] || { echo "still running 20 s after the display went away"; exit 1; }
[ "$status" -ne 0 ] || { echo "exit code 0 after the display went away"; exit 1; }
! grep -q "Sanitizer" "$log" || { echo "sanitizer report:"; cat "$log"; exit 1; }
grep -q "X11 connection broke" "$log" || { echo "no message; stderr was:"; cat "$log"; exit 1; }
echo "ended $elapsed_ms ms after the display went away, exit code $status"
