#!/usr/bin/env bash
# The keyboard on the Windows build under Wine, as xdotool types it on the display: the focus is on
# CheckBox1, the first in the tab order, from the start, and Space toggles it (the labels stand
# still, then go on); Tab moves the focus to CheckBox2 and Shift+Tab back; after an error box
# opened over the form is closed with Enter, the focus is on CheckBox1 again and Space toggles it.
# A screen reader asking the form for its focus (MSAA) finds the check box, focusable and focused.
# The program is a twin of satovi.exe with a second check box and a single error box.
#   keyboard_test.sh SATOVI_KEYBOARD_EXE ACCESSIBLE_TREE_READER_EXE
source "$(dirname "$0")/wine_harness.sh" || exit 1
exe="$work/satovi.exe"  # its boxes are titled Satovi
cp "$1" "$exe"
reader="$2"
title="Satovi"
box_after=30  # seconds from the start to the error box
wine_prepare
xsession_start openbox "$work" || fail "no display with openbox"
"$wine" "$exe" "$box_after" >"$work/satovi.log" 2>&1 &
app=$!
start=$SECONDS
form="$(xsession_wait_for_window Form1)" || fail "no window titled Form1"
wait_for_frame "$form" || fail "the window was not framed"
# The window manager gives the new window the input focus, as a desktop does; nothing is clicked.
wait_for 10 sh -c "[ \"\$(xdotool getactivewindow)\" = $form ]" || fail "the form was never active"

labels=559x250+0+0
# still: the labels stand still for a second (CheckBox1 ticked); moving: they change within one.
still() {
  shot "$form" "$labels" "$work/still1.png"
  sleep 1
  shot "$form" "$labels" "$work/still2.png"
  same_shots "$work/still1.png" "$work/still2.png"
}
# focus NAME: the form tells a reader that NAME has the focus, focusable (0x100000) and focused (0x4).
focus() {
  local line state
  line="$("$wine" "$reader" --focus 2>&1 | tr -d '\r')"
  grep -q "^focus role=[0-9]* name=\"$1\" " <<<"$line" || fail "$2: the reader found the focus at: $line"
  state=$(( $(sed 's/.*state=//' <<<"$line") ))
  (( (state & 0x100004) == 0x100004 )) || fail "$2: $1 has the focus with the states $(printf 0x%x "$state")"
}
# press KEYS... WHAT: the keys to the active window, then the labels must be still or moving.
press() {
  local keys="$1" then="$2" what="$3"
  xdotool key --delay 50 $keys
  sleep 0.3
  if [ "$then" = still ]; then
    still || fail "$what: the labels went on"
  else
    ! still || fail "$what: the labels stood still"
  fi
}

sleep 1.5  # the first labels
! still || fail "the labels stood still at the start"
focus CheckBox1 "at the start"
press space still "Space at the start"
press space moving "Space again"
press Tab moving "Tab"
focus CheckBox2 "after Tab"
press space moving "Space on CheckBox2"
press shift+Tab moving "Shift+Tab"
focus CheckBox1 "after Shift+Tab"
press space still "Space after Shift+Tab"
press space moving "Space again after Shift+Tab"
keys_took=$((SECONDS - start))
[ "$keys_took" -lt "$box_after" ] || fail "the keys took $keys_took s, more than the $box_after s before the box"

wait_for_boxes 1 $((box_after + 20)) 0.2
box="$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)"
wait_for 10 sh -c "[ \"\$(xdotool getactivewindow)\" = $box ]" || fail "the box was never active"
xdotool key Return
wait_for 10 sh -c "[ \"\$(xdotool search --onlyvisible --name '^$title\$' | wc -l)\" = 0 ]" ||
  fail "Enter left the box open"
wait_for 10 sh -c "[ \"\$(xdotool getactivewindow)\" = $form ]" || fail "the form was not active again after the box"
focus CheckBox1 "after the box"
press space still "Space after the box"
press space moving "Space again after the box"

closes_on "closed" 10000 wmctrl -i -c "$form"
echo "ok: Space toggled CheckBox1 at the start and after the box, Tab and Shift+Tab moved the focus" \
  "between the check boxes (in $keys_took s), the reader found it each time"
