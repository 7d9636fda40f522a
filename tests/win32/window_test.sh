#!/usr/bin/env bash
# satovi.exe under Wine, in a real window under openbox: a window titled Form1 at its stored place
# and size (Wine maps the Windows frame onto the window manager's, so within a few pixels), whose
# labels tick; a click on the check box freezes them while the status line goes on; a close request
# ends the program with exit code 0.
#   window_test.sh SATOVI_EXE
source "$(dirname "$0")/wine_harness.sh" || exit 1
exe="$1"
wine_prepare
xsession_start openbox "$work" || fail "no display with openbox"
"$wine" "$exe" >"$work/satovi.log" 2>&1 &
app=$!
form="$(xsession_wait_for_window Form1)" || fail "no window titled Form1"
wait_for_frame "$form" || fail "the window was not framed"

read -r x y w h < <(outer_bounds "$form")
{ near "$x" 532 8 && near "$y" 374 8 && near "$w" 567 12 && near "$h" 375 12; } ||
  fail "outer frame at $x,$y ${w}x$h, not near 532,374 567x375"
xprop -id "$form" WM_CLASS | grep -q '"satovi.exe"' || fail "window class: $(xprop -id "$form" WM_CLASS)"

# Tick labels lie above y = 290 of the client area, the status line at 152,320.
labels=559x290+0+0
status=300x13+152+320
sleep 1.5
shot "$form" "$labels" "$work/labels1.png"
shot "$form" "$status" "$work/status1.png"
sleep 1
shot "$form" "$labels" "$work/labels2.png"
shot "$form" "$status" "$work/status2.png"
same_shots "$work/labels1.png" "$work/labels2.png" && fail "the labels did not change in a second"
same_shots "$work/status1.png" "$work/status2.png" && fail "the status line did not change in a second"

xdotool mousemove --window "$form" 24 328 click 1
sleep 0.5
shot "$form" "$labels" "$work/labels3.png"
shot "$form" "$status" "$work/status3.png"
sleep 1
shot "$form" "$labels" "$work/labels4.png"
shot "$form" "$status" "$work/status4.png"
same_shots "$work/labels3.png" "$work/labels4.png" || fail "the labels changed with the check box ticked"
same_shots "$work/status3.png" "$work/status4.png" && fail "the status line stood still with the check box ticked"

closes_on "closed" 10000 wmctrl -i -c "$form"
echo "ok: Form1 at $x,$y ${w}x$h, labels frozen by the check box while the status line went on, exit code 0"
