#!/usr/bin/env bash
# A twin of the program that runs out of timers within seconds, in a real window under openbox. With
# the check box ticked, every tick of Timer1 is refused and opens another error box. Clicks and keys
# on the form do nothing while the boxes are open, and a close request through the window manager
# still ends the program at once with exit code 0, however it is made: the frame's close button,
# Alt+F4 on the form, or the request a taskbar sends (wmctrl -c).
source "$(dirname "$0")/../support/harness.sh" || exit 1
binary="$1"
limit_ms="$2"  # from the close request to the end of the process
title="$(basename "$binary")"  # the boxes' caption: the application's title
xsession_start openbox "$work" || fail "no display with openbox"

# The top-left tick label, where no box lies: it changes only while the check box is unticked.
label_shot() { import -window "$form" -crop 40x13+0+8 +repage "$1"; }
shots="$work"

# A click on the check box, or Space with the form active, would untick it and set the labels going.
expect_no_input() {
  label_shot "$shots/before.png"
  "$@"
  sleep 0.5
  label_shot "$shots/after.png"
  [ "$(compare -metric AE "$shots/before.png" "$shots/after.png" null: 2>&1 | cut -d' ' -f1)" = 0 ] ||
    fail "$way: the form took input while error boxes were open"
}

for way in button wmctrl alt+F4; do
  timeout 60 "$binary" 2>"$work/satovi.log" &
  app=$!
  form="$(xsession_wait_for_window Form1)"
  [ -n "$form" ] && wait_for_frame "$form" || fail "no framed window"
  xdotool mousemove --window "$form" 24 328 click 1  # ticks CheckBox1
  case "$way" in
    button)
      wait_for_boxes 3 30 0.5
      expect_no_input xdotool mousemove --window "$form" 24 328 click 1 ;;
    wmctrl) wait_for_boxes 3 30 0.5 ;;
    alt+F4)
      # A new box takes the focus, so the form keeps it only once no more open.
      wait_for_boxes bound 30 0.5
      expect_no_input xdotool windowactivate --sync "$form" key --clearmodifiers space ;;
  esac

  open="$(boxes)"
  read -r x y width < <(xwininfo -id "$form" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^ *Width:/{w=$2} END{print x, y, w}')
  read -r _ right top _ < <(xprop -id "$form" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  if [ "$way" = alt+F4 ]; then
    # The window manager's activation of the form, slow under load, is no part of the close: the
    # time starts once the form has the focus and the key goes out.
    xdotool windowactivate --sync "$form"
    wait_for 10 sh -c "[ \"\$(xdotool getactivewindow)\" = $form ]" || fail "$way: the form does not get the focus"
  fi
  start=$(date +%s%N)
  case "$way" in
    button) xdotool mousemove $((x + width + right - 10)) $((y - top + 9)) click 1 ;;
    wmctrl) wmctrl -i -c "$form" ;;
    alt+F4) xdotool key --clearmodifiers alt+F4 ;;
  esac
  while kill -0 "$app" 2>/dev/null && [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 10000 ]; do sleep 0.005; done
  elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  wait "$app"
  status=$?
  app=""
  [ "$status" -ne 124 ] || fail "$way: still running after the close request"
  [ "$status" -eq 0 ] || fail "$way: exit code $status"
  [ "$elapsed_ms" -le "$limit_ms" ] || fail "$way: ended $elapsed_ms ms after the close request"
  echo "$way: closed with $open error boxes open, ended after $elapsed_ms ms, exit code 0"
done
