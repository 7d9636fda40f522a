#!/usr/bin/env bash
# Under Wine, the program with a form grown to thousands of labels, so that its ticks take more
# than all of its time (at 9,500 its status line counts some 7 a second, not 10): the window still repaints the status line, a click on the check box still
# freezes the labels, and a close request ends the program within the limit.
#   overload_test.sh SATOVI_GROWN_EXE TIMERS LIMIT_MS
source "$(dirname "$0")/wine_harness.sh" || exit 1
exe="$1"
timers="$2"
limit_ms="$3"
wine_prepare
xsession_start openbox "$work" || fail "no display with openbox"
"$wine" "$exe" "$timers" >"$work/satovi.log" 2>&1 &
app=$!
form="$(xsession_wait_for_window Form1)" || fail "no window titled Form1"
wait_for_frame "$form" || fail "the window was not framed"
sleep 3
status=300x13+152+320
labels=559x290+0+0
shot "$form" "$status" "$work/status1.png"
sleep 2
shot "$form" "$status" "$work/status2.png"
same_shots "$work/status1.png" "$work/status2.png" && fail "the status line stood still for 2 s"
xdotool mousemove --window "$form" 24 328 click 1
sleep 1.5
shot "$form" "$labels" "$work/labels1.png"
sleep 1.5
shot "$form" "$labels" "$work/labels2.png"
same_shots "$work/labels1.png" "$work/labels2.png" || fail "the click on the check box was not answered within 1.5 s"
closes_on "$timers timers" "$limit_ms" wmctrl -i -c "$form"
echo "ok: $timers timers, the status line and the check box answered, ended $elapsed_ms ms after the close request"
