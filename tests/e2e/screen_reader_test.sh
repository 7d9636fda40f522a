#!/usr/bin/env bash
# satovi with a real screen reader: Orca, started after the program, on a form with thousands of
# labels, its speech caught by speech-dispatcher (screen_reader_session.sh). Space on the check box
# says "checked", then "not checked"; Orca's "read status bar" (Insert+Keypad Enter, twice) says
# the status text with its numbers; flat review's current line (Keypad 8) says the check box and
# the status line and a Space right after it is answered; the line above (Keypad 7) says how many
# numbers the panel holds without reading them; "where am I" in detail (Keypad Enter, twice) says
# what the check box is for; with Orca's mouse review on, the pointer over a number says the panel
# with its summary, and moving on to another number leaves the keys answered at once. The time
# limits are generous: this asserts what is said, and
# bench/screen_reader.sh measures how soon. A stand-in for the user's own screen reader, a process
# of the same user named orca, runs through it all: the test's Orca must neither end it nor refuse
# to start beside it. With a LOCALE, the program runs in it, and what it adds for a reader (the
# panel's summary, the check box's description) is heard in that locale's language: Serbian in
# Latin script for sr_RS.UTF-8@latin. Skipped where Orca cannot be given a PID namespace of its own.
#   screen_reader_test.sh GROWN_BINARY [TIMERS [LOCALE]]
grown="$1"
timers="${2:-2000}"
locale="${3:-C.UTF-8}"
case "$locale" in
  sr_*) panel_word='Labele' numbers_word='(broj|broja|brojeva)' grouping='.' box_words='brojevi miruju i novi se ne pojavljuju' ;;
  *) panel_word='Labels' numbers_word='numbers' grouping=',' box_words='While ticked, the numbers stand still' ;;
esac
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/harness.sh" || exit 1
source "$here/screen_reader_session.sh" || exit 1
source "$here/../support/status_text.sh" || exit 1
standin=""
extra_cleanup() {
  sr_stop
  [ -n "$standin" ] && kill "$standin" 2>/dev/null
}
limit=20
show_said() { echo "--- said"; cat "$SR_SAID"; }

own_pids_prefix || skip "$own_pids_reason"
mkdir "$work/standin" && cp "$(command -v sleep)" "$work/standin/orca" || fail "no copy of sleep"
# No longer than the test's time limit, should the test itself be ended before its cleanup.
"$work/standin/orca" 180 &
standin=$!
wait_for 5 sh -c "[ \"\$(cat /proc/$standin/comm)\" = orca ]" || fail "the stand-in named orca did not start"
sr_start "$work" || fail "no desktop with speech"
env -u LANGUAGE LC_ALL="$locale" "$grown" "$timers" >"$work/satovi.log" 2>&1 &
app=$!
window="$(xsession_wait_for_window Form1)" || fail "no window Form1"
xsession_prepare_keys || fail "the window manager did not come back after the first key"

since="$(sr_now)"
sr_start_orca mouse-review || { show_said; fail "Orca did not start"; }
# The window has the focus, and Orca, started later, finds it and its focused check box.
sr_said_since "$since" 'CheckBox1 check box' $limit >/dev/null || { show_said; fail "Orca did not find the check box"; }
echo "ok: Orca started after the program found the focused check box"

press() {
  local pattern="$1" since said
  shift
  since="$(sr_now)"
  xdotool "$@"
  said="$(sr_said_since "$since" "$pattern" $limit)" || { show_said; fail "no \"$pattern\" after xdotool $*"; }
  echo "${said#* }"
}
[ "$(press '[0-9] (not )?checked$' key space)" = "checked" ] || { show_said; fail "Space did not say \"checked\""; }
[ "$(press '[0-9] (not )?checked$' key space)" = "not checked" ] || { show_said; fail "Space again did not say \"not checked\""; }
echo "ok: Space says \"checked\", then \"not checked\""

status="$(press "$status_pattern" keydown Insert key KP_Enter key KP_Enter keyup Insert)"
[[ "$status" =~ $status_pattern ]] && [ "${BASH_REMATCH[1]}" -gt "$timers" ] && [ "${BASH_REMATCH[2]}" -gt $((2 * timers)) ] ||
  { show_said; fail "the status bar said \"$status\""; }
echo "ok: read status bar: \"$status\""

# Flat review, which once walked every label: the current line, and a Space pressed right after it.
line="$(press "CheckBox1 $status_prefix_pattern[0-9]+" key KP_8)"
[ "$(press '[0-9] (not )?checked$' key space)" = "checked" ] || { show_said; fail "Space after Keypad 8 did not say \"checked\""; }
echo "ok: Keypad 8 says \"$line\", and a Space right after it \"checked\""
panel="$(press " $panel_word: [0-9$grouping]+ $numbers_word" key KP_7)"
[[ "$panel" =~ ^$panel_word:\ ([0-9$grouping]+)\ $numbers_word ]] && [ "${BASH_REMATCH[1]//$grouping/}" -ge "$timers" ] &&
  [ "${#panel}" -lt 200 ] || { show_said; fail "Keypad 7 said \"$panel\""; }
echo "ok: Keypad 7 says \"$panel\""
since="$(sr_now)"
xdotool key KP_Enter sleep 0.1 key KP_Enter
sr_said_since "$since" "$box_words" $limit >/dev/null || { show_said; fail "where am I did not describe the check box"; }
echo "ok: where am I in detail says what the check box is for"

# Mouse review: over a number the panel, found by a hit test on the window, and read as one object;
# over the next number the same panel, and a key right after it is answered.
since="$(sr_now)"
xdotool mousemove --window "$window" 3 14
said="$(sr_said_since "$since" "^[0-9.]+ $panel_word: [0-9$grouping]+ $numbers_word.* panel\\.?\$" $limit)" ||
  { show_said; fail "mouse review over a number did not say the panel"; }
echo "ok: the pointer over a number says \"${said#* }\""
xdotool mousemove --window "$window" 448 61
[ "$(press '[0-9] (not )?checked$' key space)" = "not checked" ] ||
  { show_said; fail "Space after the pointer moved on did not say \"not checked\""; }
echo "ok: the pointer over another number, and a Space right after it says \"not checked\""
# Qt's accessibility bridge hands each key to the screen reader and keeps a copy until it answers;
# a copy still waiting when the program ends is never freed (a leak the sanitizer build reports).
# The reader answers the last key within a moment of its speech.
sleep 1
ends_on_sigterm "the program"
echo "ok: ended by SIGTERM"

sr_stop
[ "$(cat "/proc/$standin/comm" 2>/dev/null)" = orca ] || fail "the stand-in named orca, the user's screen reader, did not outlive the test"
echo "ok: a process of the user named orca still runs"
