#!/usr/bin/env bash
# At another screen density (Xft.dpi, the usual X11 way) the form keeps its stored place, while
# Label1, CheckBox1 and the form's client area are scaled, and the controls given fonts, in the
# proportion of the text height of the form's font at that density to the stored 13; the status line
# reads right, no tick label over it, and the check box ticks at its scaled place. The outer size
# is the scaled client area plus the frame that the window manager gives it, and the client area
# holds the controls even under a frame that grows with the density.
#   density_test.sh DPI WINDOW_MANAGER BOUNDS_REPORTER (the program, printing its bounds whenever
#   they change) [folder for the screenshot]
dpi="$1"
wm="$2"
binary="$3"
shots="${4:-}"
source "$(dirname "$0")/../support/harness.sh" || exit 1
source "$(dirname "$0")/../support/window_checks.sh" || exit 1
source "$(dirname "$0")/../support/status_text.sh" || exit 1
source "$(dirname "$0")/../support/density_checks.sh" || exit 1
fail_at() { fail "at $dpi dpi under $wm: $*"; }

# Per density: the text height of the form's font in DejaVu Sans, and the font heights of the form
# (and CheckBox1, which takes its parent's) and of Label1.
case "$dpi" in
  96) text_height=13 font=-11 label_font=-11 ;;
  120) text_height=16 font=-14 label_font=-14 ;;
  144) text_height=20 font=-17 label_font=-17 ;;
  192) text_height=25 font=-22 label_font=-21 ;;
  *) fail_at "no expected values" ;;
esac
# The stored value times text height / 13, rounded to the nearest (no value lies on a half).
scale() { echo $((($1 * text_height + 6) / 13)); }
# And back, rounded to the nearest.
unscale() { echo $((($1 * 26 + text_height) / (2 * text_height))); }
# The client area that the stored outer size leaves under the frame; where that is less than the far
# edge of the controls (a title bar grown with the density, as metacity's), the client area holds
# them with the margin they have under the frame scaled back to 96 dpi.
#   stored_client OUTER FRAME FAR_EDGE
stored_client() {
  local client=$(($1 - $2)) margin
  if [ "$client" -lt "$3" ]; then
    margin=$(($1 - $(unscale "$2") - $3))
    client=$(($3 + (margin > 0 ? margin : 0)))
  fi
  echo "$client"
}

# A screen large enough for the form at 192 dpi, as such a screen is.
XSESSION_SCREEN=2560x1600x24 XSESSION_DPI="$dpi" xsession_start "$wm" "$work" || fail_at "no display"
"$binary" >"$work/program.log" 2>"$work/program-errors.log" &
app=$!
window="$(xsession_wait_for_window Form1)"
[ -n "$window" ] || fail_at "no window named Form1"
wait_for 10 sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || fail_at "the window has no frame"
read -r l r t b < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
# The far edges of the stored controls: Label1's right (152 + 140), CheckBox1's bottom (320 + 17).
client_width=$(scale "$(stored_client 567 $((l + r)) 292)")
client_height=$(scale "$(stored_client 375 $((t + b)) 337)")
outer_expected="532 374 $((client_width + l + r)) $((client_height + t + b))"
# The window manager frames the window a few milliseconds after it is shown.
wait_for 5 sh -c "[ \"\$(tail -n 1 $work/program.log | cut -d';' -f1)\" = \"form $outer_expected font $font\" ]"
outer="$(outer_bounds "$window")"
[ "$outer" = "$outer_expected" ] || fail_at "outer frame is $outer, not $outer_expected (frame $l $r $t $b)"

# The reporter prints: form L T W H font F; Label1 L T W H font F; CheckBox1 L T W H font F.
# Label1's width is that of its caption.
got="$(tail -n 1 "$work/program.log" | awk -F'; ' '{
  split($2, l, " "); split($3, c, " ")
  printf "%s; Label1 %s %s %s font %s; CheckBox1 %s %s %s %s font %s", $1, l[2], l[3], l[5], l[7],
    c[2], c[3], c[4], c[5], c[7] }')"
expected="form $outer_expected font $font; Label1 $(scale 152) $(scale 320) $text_height font $label_font;\
 CheckBox1 $(scale 16) $(scale 320) $(scale 97) $(scale 17) font $font"
[ "$got" = "$expected" ] || fail_at "got      $got
expected $expected"
# Both lie inside the client area, which the screen shows at its scaled size.
read -r label_right label_bottom box_bottom < <(tail -n 1 "$work/program.log" | awk -F'; ' '{
  split($2, l, " "); split($3, c, " "); print l[2] + l[4], l[3] + l[5], c[3] + c[5] }')
[ "$label_right" -le "$client_width" ] && [ "$label_bottom" -le "$client_height" ] &&
  [ "$box_bottom" -le "$client_height" ] || fail_at "a control lies outside the client area $client_width x $client_height"
read -r cw ch < <(xwininfo -id "$window" | awk '/^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print w, h}')
[ "$cw $ch" = "$client_width $client_height" ] || fail_at "the client area is $cw x $ch on the screen"

# The status line is drawn there: dark pixels in its row, once the first ticks have passed.
sleep 1
import -window "$window" "$work/form.png"
status_row="$((client_width - $(scale 152)))x$text_height+$(scale 152)+$(scale 320)"
dark=$(convert "$work/form.png" -crop "$status_row" +repage -colorspace gray -threshold 50% -negate \
  -format "%[fx:round(mean*w*h)]" info:)
[ "$dark" -gt $((20 * text_height)) ] || fail_at "the status line's row holds $dark dark pixels"
form="$window"
status_line_reads "$(scale 152)" "$(scale 320)" "$((client_width - $(scale 152) - 12))" "$text_height" ||
  fail_at "the status line reads \"$read_status\""
check_box_pauses "$(scale 24)" "$(scale 328)" "$((client_width - 10))x$(scale 250)+0+0" ||
  fail_at "a click at the scaled check box did not freeze the labels"
[ -n "$shots" ] && import -window root -crop "$((client_width + l + r))x$((client_height + t + b))+532+374" +repage \
  "$shots/density-$dpi-$wm.png"
echo "ok at $dpi dpi under $wm: outer frame $outer (frame $l $r $t $b); $got; $dark dark pixels in the status line, which reads \"$read_status\""
