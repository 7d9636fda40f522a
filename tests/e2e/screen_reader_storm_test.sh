#!/usr/bin/env bash
# A storm of error boxes with a real screen reader: Orca, started before the program, which runs
# with a capacity of ten timers and so opens ten boxes a second until 100 are open, then counts the
# rest into the newest. Orca hears the first box as an alert with its title and text, its queue of
# events never floods, and with 100 boxes open it answers where am I (Keypad Enter), the title
# (Insert+Keypad Enter), the status bar (Insert+Keypad Enter twice), flat review's current line
# (Keypad 8) and Space. Skipped where Orca cannot be given a PID namespace of its own.
#   screen_reader_storm_test.sh STORM_BINARY
storm="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/harness.sh" || exit 1
source "$here/screen_reader_session.sh" || exit 1
extra_cleanup() { sr_stop; }
limit=20
show_said() { echo "--- said"; cat "$SR_SAID"; }

own_pids_prefix || skip "$own_pids_reason"
sr_start "$work" || fail "no desktop with speech"
sr_start_orca || { show_said; fail "Orca did not start"; }
since="$(sr_now)"
"$storm" >"$work/satovi.log" 2>&1 &
app=$!
xsession_wait_for_window Form1 >/dev/null || fail "no window Form1"
title="$(basename "$storm")"
said="$(sr_said_since "$since" "alert $title" $limit)" || { show_said; fail "the first box was not heard as an alert"; }
sr_said_since "${said%% *}" 'Not enough timers available' 5 >/dev/null || { show_said; fail "the first box's text was not heard"; }
echo "ok: the first box heard: alert $title, Not enough timers available"
wait_for 60 sh -c "[ \"\$(xdotool search --name '^$title\$' 2>/dev/null | wc -l)\" -ge 100 ]" || fail "100 boxes did not open"
echo "ok: 100 boxes open"

# press WHAT PATTERN XDOTOOL-ARGS...: the key, and how soon Orca said PATTERN
press() {
  local what="$1" pattern="$2" since said
  shift 2
  # Orca takes a key pressed again within its double-press interval as the pair.
  sleep 1
  since="$(sr_now)"
  xdotool "$@"
  said="$(sr_said_since "$since" "$pattern" $limit)" || { show_said; fail "$what: no \"$pattern\" after xdotool $*"; }
  echo "ok: $what: \"${said#* }\" after $(awk -v s="$since" -v t="${said%% *}" 'BEGIN { printf "%.2f s", t - s }')"
}
press "where am I" 'OK push button' key KP_Enter
press "title" "$title" keydown Insert key KP_Enter keyup Insert
press "status bar" 'Default button' keydown Insert key KP_Enter key KP_Enter keyup Insert
press "flat review" 'OK' key KP_8
press "Space" 'space' key space
# Orca prunes its queue while more than 50 events wait in it; then it answers nothing for as long.
if grep -q 'FLOOD' "$work/orca-debug.txt"; then
  grep -m3 'FLOOD' "$work/orca-debug.txt"
  fail "Orca's queue of events flooded"
fi
echo "ok: Orca's queue of events never flooded"
ends_on_sigterm "the program"
echo "ok: ended by SIGTERM"
