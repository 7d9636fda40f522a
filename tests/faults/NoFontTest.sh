#!/usr/bin/env bash
# The program where no font answers (a fontconfig of its own with no fonts at all, as after an empty
# font cache or with DejaVu removed): it says so once on standard error, naming the font it looked
# for and the Debian package that brings it, and its window keeps its stored size rather than
# shrink to the boxes drawn for the texts.
#   NoFontTest.sh BOUNDS_REPORTER (the program, printing its bounds whenever they change)
source "$(dirname "$0")/../support/harness.sh" || exit 1
binary="$1"
private_home "$work" || fail "no private home"
xsession_start openbox "$work" || fail "no display with openbox"
private_fonts "$work/fonts" none || fail "no private fontconfig"
[ -z "$(fc-list)" ] || fail "the private fontconfig still lists fonts"

# The sanitizer build's leak check would add its list of suppressions to standard error.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0" \
  "$binary" >"$work/program.log" 2>"$work/program-errors.log" &
app=$!
window="$(xsession_wait_for_window Form1)" || fail "no window named Form1"
wait_for_frame "$window" || fail "the window has no frame"
# The stored layout: the form at 532, 374, 567 x 375 with its frame, the check box 97 x 17.
wait_for 5 sh -c "tail -n 1 $work/program.log | grep -q '^form 532 374 567 375 font -11;'" ||
  fail "the form's bounds are not the stored ones: $(tail -n 1 "$work/program.log")"
grep -q '; CheckBox1 16 320 97 17 font -11$' <(tail -n 1 "$work/program.log") ||
  fail "CheckBox1 is not at its stored bounds: $(tail -n 1 "$work/program.log")"
read -r l r t b < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
read -r cw ch < <(xwininfo -id "$window" | awk '/^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print w, h}')
[ "$cw $ch" = "$((567 - l - r)) $((375 - t - b))" ] || fail "the client area is $cw x $ch on the screen"

# Some ticks later, still the one line.
sleep 1
ends_on_sigterm "the program without fonts"
errors="$(cat "$work/program-errors.log")"
[ "$(wc -l <<<"$errors")" -eq 1 ] || fail "standard error holds more than one line: $errors"
[[ "$errors" == *'"DejaVu Sans"'*fonts-dejavu-core* ]] ||
  fail "standard error does not name DejaVu Sans and fonts-dejavu-core: $errors"
echo "ok: without fonts the window keeps 567 x 375, and standard error says: $errors"
