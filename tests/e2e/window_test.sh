#!/usr/bin/env bash
# Runs satovi as a user would: in a real window under a window manager (openbox or icewm). Checks
# where the window opens and how large it is, its class and its icon, that the status line and the
# labels change, that a click on the check box pauses the labels but not the status line, and that
# closing the window through the window manager ends the program with exit code 0.
#   window_test.sh WINDOW_MANAGER BINARY ICON_PNG
set -uo pipefail
wm="$1"
binary="$2"
icon="$3"
here="$(dirname "$0")"
source "$here/../support/harness.sh" || exit 1

xsession_start "$wm" "$work" || fail "no display with $wm"
# The close key comes much later; the bindings it needs must be in place by then.
xsession_prepare_keys || fail "$wm does not frame a window after the first key"

"$binary" >"$work/satovi.log" 2>&1 &
app=$!
wait_for 20 xdotool search --name '^Form1$' || fail "no window named Form1"
window=$(xdotool search --name '^Form1$' | head -n 1)
wait_for 10 sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || fail "the window manager gives the window no frame"

outer="$(outer_bounds "$window")"
[ "$outer" = "532 374 567 375" ] || fail "outer frame is $outer, not 532 374 567 375"
echo "ok: outer frame $outer"

# Desktops group and label the window by its class, and show the program's own icon.
class="$(xprop -id "$window" WM_CLASS | sed 's/.*= //')"
[ "$class" = '"'"$(basename "$binary")"'", "Satovi"' ] || fail "WM_CLASS is $class"
xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | awk -f "$here/icon_to_text.awk" >"$work/icon.txt"
differing=$(compare -metric AE -fuzz 3% "$work/icon.txt" "$icon" null: 2>&1)
[ "$differing" = "0" ] || fail "the window's icon (_NET_WM_ICON) is not the program's: $differing pixels differ"
echo "ok: WM_CLASS $class, the program's icon"

# The client area, for the screenshots.
read -r cx cy cw ch < <(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print x, y, w, h}')
shot() { import -window root -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/$1.png"; }
region() { convert "$work/$1.png" -crop "$2" +repage "$work/$1-$3.png"; }
differs() {  # differs A B: the two pictures differ in some pixel
  local count
  count=$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1)
  [ "$count" != "0" ]
}
dark_pixels() { convert "$work/$1.png" -crop "$2" +repage -colorspace gray -threshold 50% -negate -format "%[fx:round(mean*w*h)]" info:; }

# The labels area lies above the status line and the check box (their top is 320).
labels="$cw"x318+0+0
status="400x16+150+318"
# observe NAME: two screenshots a second apart, NAME1 and NAME2, each cut into its status line and
# its labels area.
observe() {
  local n
  for n in 1 2; do
    [ $n -eq 2 ] && sleep 1
    shot "$1$n"
    region "$1$n" "$status" status
    region "$1$n" "$labels" labels
  done
}
sleep 1.5
observe running
differs running1-status running2-status || fail "the status line does not change"
differs running1-labels running2-labels || fail "the labels do not change"
[ "$(dark_pixels running2 14x13+0+8)" -gt 5 ] || fail "no label at (0, 8)"
echo "ok: status line and labels change; the first label is at (0, 8)"

# A click on the check box (at 16, 320, 97 x 17) pauses the labels, not the status line.
xdotool mousemove --window "$window" 24 328 click 1
sleep 0.5
observe paused
differs paused1-status paused2-status || fail "the status line stops while the box is checked"
differs paused1-labels paused2-labels && fail "the labels change while the box is checked"
echo "ok: checked box pauses the labels, the status line goes on"

xdotool mousemove --window "$window" 24 328 click 1
sleep 1
shot resumed
region resumed "$labels" labels
differs paused2-labels resumed-labels || fail "the labels stay paused after the box is unchecked"
echo "ok: unchecked box resumes the labels"

# Closing through the window manager ends the program at once with exit code 0.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
wait_for 10 sh -c "! kill -0 $app" || fail "the program is still running 10 s after the close request"
wait "$app"
status_code=$?
app=""
[ "$status_code" -eq 0 ] || fail "exit code $status_code after closing"
echo "ok: closed through the window manager, exit code 0"

# The application's title is the executable's file name with the rest lowered by Unicode's full
# rule, the same as on the Windows build: the window's icon name shows it.
cp "$binary" "$work/KÖLN.BIN"
"$work/KÖLN.BIN" >"$work/renamed.log" 2>&1 &
app=$!
wait_for 20 xdotool search --name '^Form1$' || fail "no window named Form1 from KÖLN.BIN"
window=$(xdotool search --name '^Form1$' | head -n 1)
title="$(LC_ALL=C.UTF-8 xprop -id "$window" -notype _NET_WM_ICON_NAME | sed 's/.*= //')"
[ "$title" = '"Köln"' ] || fail "KÖLN.BIN is titled $title, not \"Köln\""
echo "ok: KÖLN.BIN is titled $title"
echo "1 passed, 0 failed"
