#!/usr/bin/env bash
# A twin of satovi.exe that runs out of timers within seconds, under Wine in a real window: every
# tick of Timer1 is refused and opens another error box, in whose loop the timers go on. The boxes
# stop at a hundred; clicks on the form do nothing while they are open; and a close request to the
# form still ends the program with exit code 0, with every box open, however it is made: the
# request a taskbar sends (wmctrl -c) or the frame's close button. (Alt+F4 goes to the active
# window, which is the newest box, as on Windows: the form cannot be activated past its boxes.)
#   storm_test.sh SATOVI_STORM_EXE LIMIT_MS
source "$(dirname "$0")/wine_harness.sh" || exit 1
limit_ms="$2"  # from the close request to the end of the process
# Under a name in capitals with a letter beyond ASCII: the boxes' caption is the application's
# title, the name without its extension, all but its first letter lowered by Windows' full rule.
exe="$work/STÜRM.EXE"
cp "$1" "$exe"
title="Stürm"
export LC_ALL=C.UTF-8  # the file name reaches Wine as UTF-8
wine_prepare
xsession_start openbox "$work" || fail "no display with openbox"

labels=559x290+0+0


for way in wmctrl button; do
  "$wine" "$exe" >"$work/satovi.log" 2>&1 &
  app=$!
  form="$(xsession_wait_for_window Form1)" || fail "$way: no window titled Form1"
  wait_for_frame "$form" || fail "$way: the window was not framed"
  xdotool mousemove --window "$form" 24 328 click 1  # ticks CheckBox1: the labels stand still
  wait_for_boxes 3 40 1
  # A click on the check box would untick it and set the labels going.
  shot "$form" "$labels" "$work/before.png"
  xdotool mousemove --window "$form" 24 328 click 1
  sleep 1
  shot "$form" "$labels" "$work/after.png"
  same_shots "$work/before.png" "$work/after.png" || fail "$way: the form took a click while error boxes were open"
  if [ "$way" = wmctrl ]; then
    wait_for_boxes bound 40 1
    open="$(boxes)"
    [ "$open" -le 100 ] || fail "$way: $open error boxes open, more than 100"
    [ "$open" -ge 90 ] || fail "$way: the boxes stopped at $open, short of 100"
  fi
  open="$(boxes)"

  read -r x y width _ < <(client_bounds "$form")
  read -r _ right top _ < <(xprop -id "$form" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  case "$way" in
    wmctrl) closes_on "$way" "$limit_ms" wmctrl -i -c "$form" ;;
    button) closes_on "$way" "$limit_ms" xdotool mousemove $((x + width + right - 10)) $((y - top + 9)) click 1 ;;
  esac
  echo "$way: closed with $open error boxes open, ended after $elapsed_ms ms, exit code 0"
done
