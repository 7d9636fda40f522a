#!/usr/bin/env bash
# At another screen density (Xft.dpi, the usual X11 way) the form keeps its stored place and outer
# size, while Label1 and CheckBox1 are placed, sized and given fonts in the proportion of the text
# height of the form's font at that density to the stored 13.
#   density_test.sh DPI BOUNDS_REPORTER (the program, printing its bounds whenever they change)
dpi="$1"
binary="$2"
source "$(dirname "$0")/e2e.sh"
fail_at() { fail "at $dpi dpi: $*"; }

# Per density (the text height of the form's font is 13, 16, 20, 25): the form's font height, then
# Label1's left, top, height and font height, then CheckBox1's left, top, width, height and font
# height. Every value is the stored one times text height / 13, rounded to the nearest.
case "$dpi" in
  96) expected="font -11; Label1 152 320 13 font -11; CheckBox1 16 320 97 17 font -11" ;;
  120) expected="font -14; Label1 187 394 16 font -14; CheckBox1 20 394 119 21 font -14" ;;
  144) expected="font -17; Label1 234 492 20 font -17; CheckBox1 25 492 149 26 font -17" ;;
  192) expected="font -22; Label1 292 615 25 font -21; CheckBox1 31 615 187 33 font -22" ;;
  *) fail_at "no expected values" ;;
esac

XSESSION_DPI="$dpi" xsession_start openbox "$work" || fail_at "no display with openbox"
"$binary" >"$work/program.log" 2>"$work/program-errors.log" &
app=$!
window="$(xsession_wait_for_window Form1)"
[ -n "$window" ] || fail_at "no window named Form1"
sleep 0.5
outer="$(outer_bounds "$window")"
[ "$outer" = "532 374 567 375" ] || fail_at "outer frame is $outer, not 532 374 567 375"

# The reporter prints: form L T W H font F; Label1 L T W H font F; CheckBox1 L T W H font F.
got="$(tail -n 1 "$work/program.log" | awk -F'; ' '{
  split($1, f, " "); split($2, l, " "); split($3, c, " ")
  printf "font %s; Label1 %s %s %s font %s; CheckBox1 %s %s %s %s font %s", f[7], l[2], l[3], l[5], l[7],
    c[2], c[3], c[4], c[5], c[7] }')"
form="$(tail -n 1 "$work/program.log" | awk -F'; ' '{split($1, f, " "); print f[2], f[3], f[4], f[5]}')"
[ "$form" = "532 374 567 375" ] || fail_at "the form reports $form"
[ "$got" = "$expected" ] || fail_at "got      $got
expected $expected"
echo "ok at $dpi dpi: outer frame $outer; $got"
