#!/usr/bin/env bash
# Runs the program as a user would: in a real window under a window manager, on either build.
# Checks where the window opens and how large it is, its class and its icon, that the status line
# and the labels change, that a click on the check box pauses the labels but not the status line,
# and that closing the window with Alt+F4 ends the program with exit code 0.
#   window_test.sh PROGRAM linux|wine WINDOW_MANAGER ICONS (the folder of the icon's sizes, 64x64/satovi.png ...)
program="$1"
wm="$3"
icons="$4"
here="$(dirname "$0")"
source "$here/../support/platform.sh" "$2" || exit 1

platform_session "$wm" || fail "no display with $wm"
# The close key comes much later; the bindings it needs must be in place by then.
xsession_prepare_keys || fail "$wm does not frame a window after the first key"

platform_start "$program"
window="$(xsession_wait_for_window Form1)" || fail "no window named Form1"
wait_for_frame "$window" || fail "the window manager gives the window no frame"

read -r x y w h < <(outer_bounds "$window")
slack=$platform_frame_slack
{ near "$x" 532 "$slack" && near "$y" 374 "$slack" && near "$w" 567 "$slack" && near "$h" 375 "$slack"; } ||
  fail "outer frame at $x,$y ${w}x$h, not within $slack pixels of 532,374 567x375"
echo "ok: outer frame $x $y $w $h"

# Desktops group and label the window by its class, and show the program's own icon.
class="$(xprop -id "$window" WM_CLASS | sed 's/.*= //')"
case "$platform" in
  linux) expected_class='"'"$(basename "$program")"'", "Satovi"' ;;
  # Wine names the class after the executable, as Windows' taskbar groups by it.
  wine) expected_class='"'"$(basename "$program")"'", "'"$(basename "$program")"'"' ;;
esac
[ "$class" = "$expected_class" ] || fail "WM_CLASS is $class, not $expected_class"
xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | awk -f "$here/icon_to_text.awk" >"$work/icon.txt"
# The first picture the window offers, of whichever size the platform puts first.
size="$(head -n 1 "$work/icon.txt" | sed -n 's/.*: \([0-9]*\),\([0-9]*\),.*/\1x\2/p')"
[ -f "$icons/$size/satovi.png" ] || fail "the window's icon is ${size:-missing}, a size the program has none of"
differing=$(compare -metric AE -fuzz 3% "$work/icon.txt" "$icons/$size/satovi.png" null: 2>&1)
[ "$differing" = "0" ] || fail "the window's icon (_NET_WM_ICON) is not the program's: $differing pixels differ"
echo "ok: WM_CLASS $class, the program's icon at $size"

# Tick labels lie above y = 290 of the client area, the status line at 152,320.
labels=559x290+0+0
status=300x13+152+320
dark_pixels() { convert "$1" -colorspace gray -threshold 50% -negate -format "%[fx:round(mean*w*h)]" info:; }
# observe NAME: two pictures of the labels and the status line a second apart, NAME-labels1.png ...
observe() {
  local n
  for n in 1 2; do
    [ $n -eq 2 ] && sleep 1
    shot "$window" "$labels" "$work/$1-labels$n.png"
    shot "$window" "$status" "$work/$1-status$n.png"
  done
}
sleep 1.5
observe running
same_shots "$work/running-status1.png" "$work/running-status2.png" && fail "the status line does not change"
same_shots "$work/running-labels1.png" "$work/running-labels2.png" && fail "the labels do not change"
shot "$window" 14x13+0+8 "$work/first-label.png"
[ "$(dark_pixels "$work/first-label.png")" -gt 5 ] || fail "no label at (0, 8)"
echo "ok: status line and labels change; the first label is at (0, 8)"

# A click on the check box (at 16, 320, 97 x 17) pauses the labels, not the status line.
xdotool mousemove --window "$window" 24 328 click 1
sleep 0.5
observe paused
same_shots "$work/paused-status1.png" "$work/paused-status2.png" && fail "the status line stops while the box is checked"
same_shots "$work/paused-labels1.png" "$work/paused-labels2.png" || fail "the labels change while the box is checked"
echo "ok: checked box pauses the labels, the status line goes on"

xdotool mousemove --window "$window" 24 328 click 1
sleep 1
shot "$window" "$labels" "$work/resumed-labels.png"
same_shots "$work/paused-labels2.png" "$work/resumed-labels.png" && fail "the labels stay paused after the box is unchecked"
echo "ok: unchecked box resumes the labels"

# Closing with the window manager's key ends the program at once with exit code 0.
closes_on "closed with Alt+F4" 10000 xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
echo "ok: closed through the window manager, exit code 0"

# The application's title is the executable's file name with the rest lowered by Unicode's full
# rule, the same on both builds: the Linux build's window shows it as its icon name (on Windows it
# is the error boxes' caption, which the storm test reads).
if [ "$platform" = linux ]; then
  cp "$program" "$work/KÖLN.BIN"
  platform_start "$work/KÖLN.BIN"
  window="$(xsession_wait_for_window Form1)" || fail "no window named Form1 from KÖLN.BIN"
  title="$(LC_ALL=C.UTF-8 xprop -id "$window" -notype _NET_WM_ICON_NAME | sed 's/.*= //')"
  [ "$title" = '"Köln"' ] || fail "KÖLN.BIN is titled $title, not \"Köln\""
  echo "ok: KÖLN.BIN is titled $title"
fi
echo "1 passed, 0 failed"
