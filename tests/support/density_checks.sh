# Sourced by the density tests of both builds, once the form shows at its density (its window in
# $form): the checks that hold on either, given the scaled places the build's own test works out.

# status_line_reads X Y WIDTH TEXT_HEIGHT: the status line at that place of the client area reads as
# the program writes it (status_text.sh), with counts that fit each other, and no tick label painted
# over it: their places keep clear of it at every density (a label drawn at the far end of its range
# once covered "kontrola" at 192 dpi). Sets read_status to what it read.
status_line_reads() {
  local x="$1" y="$2" width="$3" text_height="$4"
  import -window "$form" -crop "$((width + 8))x$((text_height + 8))+$((x - 4))+$((y - 4))" +repage \
    "$work/status-line.png"
  read_status="$(tesseract "$work/status-line.png" - --psm 7 2>/dev/null | head -n 1 | sed 's/[[:space:]]*$//')"
  # With N clocks the form owns its three stored components, the N - 1 spawned timers and at most
  # one label for each: N + 2 to 2N + 1 (a label's number over the count reads as another count).
  [[ "$read_status" =~ $status_regex ]] && [ "${BASH_REMATCH[2]}" -ge $((BASH_REMATCH[1] + 2)) ] &&
    [ "${BASH_REMATCH[2]}" -le $((2 * BASH_REMATCH[1] + 1)) ]
}

# check_box_pauses X Y LABELS_GEOMETRY: a click at X,Y of the client area, the check box's scaled
# place, ticks it, and the labels in that part of the client area stand still.
check_box_pauses() {
  xdotool mousemove --window "$form" "$1" "$2" click 1
  sleep 0.5
  shot "$form" "$3" "$work/labels1.png"
  sleep 1
  shot "$form" "$3" "$work/labels2.png"
  same_shots "$work/labels1.png" "$work/labels2.png"
}
