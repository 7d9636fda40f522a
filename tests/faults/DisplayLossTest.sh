#!/usr/bin/env bash
# The display going away while the program runs ends it promptly, with a message and a non-zero
# exit code; a hang or a busy loop would run into the timeout.
source "$(dirname "$0")/../support/harness.sh" || exit 1
binary="$1"
xsession_start none "$work" || fail "no display"
log="$work/satovi.log"

timeout 20 "$binary" 2>"$log" &
app=$!
[ -n "$(xsession_wait_for_window Form1)" ] || fail "no window"
sleep 1  # let it run and spawn timers
start=$(date +%s%N)
kill "$xsession_xvfb_pid"
wait "$app"
status=$?
app=""
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$status" -ne 124 ] || fail "still running 20 s after the display went away"
[ "$status" -ne 0 ] || fail "exit code 0 after the display went away"
! grep -q "Sanitizer" "$log" || fail "a sanitizer report"
grep -q "X11 connection broke" "$log" || fail "no message on stderr"
echo "ended $elapsed_ms ms after the display went away, exit code $status"
