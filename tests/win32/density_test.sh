#!/usr/bin/env bash
# satovi.exe under Wine at another density (Wine's LogPixels, as Windows' display scaling sets it):
# the form keeps its stored place, and its client area, status line and check box grow with the
# text, as on Linux (by the text's new height over its stored 13 pixels).
#   density_test.sh SATOVI_EXE DPI
source "$(dirname "$0")/wine_harness.sh" || exit 1
source "$(dirname "$0")/../support/status_text.sh" || exit 1
source "$(dirname "$0")/../support/density_checks.sh" || exit 1
exe="$1"
dpi="$2"
wine_prepare "$dpi"
# A screen large enough for the grown form, as such a screen is.
XSESSION_SCREEN=2560x1600x24 xsession_start openbox "$work" || fail "no display with openbox"
"$wine" "$exe" >"$work/satovi.log" 2>&1 &
app=$!
form="$(xsession_wait_for_window Form1)" || fail "no window titled Form1"
wait_for_frame "$form" || fail "the window was not framed"
sleep 2

read -r x y _ _ < <(outer_bounds "$form")
read -r _ _ cw ch < <(client_bounds "$form")
# Wine puts the client area where the Windows frame, which grows with the density, would leave it,
# and the window manager's frame, which does not grow, around that: the corner moves by the
# difference (20 pixels down at 144 dpi, 22 at 192).
{ near "$x" 532 $((8 * dpi / 96)) && near "$y" 374 $((20 * dpi / 144)); } || fail "outer frame at $x,$y, not near 532,374"
# At 96 dpi the client area is 559x348; the text grows by about dpi/96 (the font's sizes are steps).
low=$((559 * dpi * 85 / 9600)) high=$((559 * dpi * 115 / 9600))
[ "$cw" -ge "$low" ] && [ "$cw" -le "$high" ] || fail "client area ${cw}x$ch at $dpi dpi, width not within $low..$high"
[ "$ch" -ge $((ch > 0 ? 300 * dpi / 96 : 1)) ] || fail "client area ${cw}x$ch at $dpi dpi, too low for its controls"
# The status line, at its scaled place: a row of text (dark pixels) where 152,320 falls now.
scale_num=$cw scale_den=559
sx=$((152 * scale_num / scale_den)) sy=$((320 * scale_num / scale_den))
import -window "$form" -crop "$((300 * scale_num / scale_den))x$((13 * scale_num / scale_den))+$sx+$sy" +repage \
  "$work/status.png"
dark="$(convert "$work/status.png" -colorspace gray -threshold 50% -negate -format '%[fx:int(mean*w*h)]' info:)"
[ "$dark" -gt 200 ] || fail "only $dark dark pixels where the scaled status line belongs"
text_height=$((13 * scale_num / scale_den))
status_line_reads "$sx" "$sy" "$((cw - sx - 12))" "$text_height" || fail "the status line reads \"$read_status\""
labels="$((cw - 10))x$((250 * scale_num / scale_den))+0+0"
check_box_pauses $((24 * scale_num / scale_den)) $((328 * scale_num / scale_den)) "$labels" ||
  fail "a click at the scaled check box did not freeze the labels"
[ -n "${KEEP_SHOTS:-}" ] && import -window root "$KEEP_SHOTS/wine-density-$dpi.png"
closes_on "closed" 10000 wmctrl -i -c "$form"
echo "ok at $dpi dpi: Form1 at $x,$y, client area ${cw}x$ch, $dark dark pixels in the status line, which reads \"$read_status\", the check box in its scaled place"
