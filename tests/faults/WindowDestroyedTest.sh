#!/usr/bin/env bash
# Another client destroying the form's window (not a close request; xdotool windowclose) ends the
# program as a lost display does: promptly, with a sentence and exit code 1. Also in a storm of
# error boxes, whose windows go with it.
#   WindowDestroyedTest.sh BINARY STORM_BINARY (a twin that runs out of timers within a second)
source "$(dirname "$0")/../support/harness.sh" || exit 1
binary="$1"
storm="$2"
xsession_start openbox "$work" || fail "no display with openbox"
log="$work/satovi.log"

for program_binary in "$binary" "$storm"; do
  title="$(basename "$program_binary")"
  timeout 20 "$program_binary" 2>"$log" &
  program=$!
  form="$(xsession_wait_for_window Form1)"
  [ -n "$form" ] && wait_for_frame "$form" || { echo "$title: no framed window"; exit 1; }
  boxes=0
  if [ "$program_binary" = "$storm" ]; then
    xdotool mousemove --window "$form" 24 328 click 1  # ticks CheckBox1: every tick is refused
    for _ in $(seq 100); do
      boxes=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | wc -l)
      [ "$boxes" -ge 3 ] && break
      sleep 0.1
    done
    [ "$boxes" -ge 3 ] || { echo "$title: $boxes error boxes open, not 3"; exit 1; }
  else
    sleep 1
  fi
  start=$(date +%s%N)
  xdotool windowclose "$form"
  wait "$program"
  status=$?
  elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$status" -ne 124 ] || { echo "$title: still running 20 s after its window was destroyed"; exit 1; }
  [ "$status" -eq 1 ] || { echo "$title: exit code $status, expected 1"; cat "$log"; exit 1; }
  grep -q "the window was destroyed by another program" "$log" || { echo "$title: no message:"; cat "$log"; exit 1; }
  ! grep -q "Sanitizer" "$log" || { echo "$title: sanitizer report:"; cat "$log"; exit 1; }
  echo "$title: ended $elapsed_ms ms after its window was destroyed, with $boxes error boxes open, exit code 1"
done
