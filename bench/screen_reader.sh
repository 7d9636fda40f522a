#!/usr/bin/env bash
# How soon a real screen reader speaks on satovi's window with thousands of labels: Orca with its
# speech caught through speech-dispatcher (tests/e2e/screen_reader_session.sh), the program grown
# at the start to N timers and labels (satovi_grown). For each N and round, on a fresh desktop:
#   running  Orca started before the program: Space -> "checked" and -> "not checked", three of each
#   later    Orca started after the program: Space -> "checked"
#   status   Orca's "read status bar" (Insert+Keypad Enter twice) -> the status text
#   review   flat review's current line (Keypad 8) -> its first words, and a Space pressed 1 s
#            after Keypad 8, while Orca may still be reviewing -> "checked"
#   mouse    Orca's mouse review (on in the first case), the pointer moved onto a number -> what
#            Orca reads there (the panel with its summary)
# Each figure is from the key to the moment the speech was handed to the voice. Prints one line per
# measurement and then a Markdown table of the medians.
# With --wait S, the keys come S seconds after the program started, so that the labels also grow
# under the reader's eyes, ten a second, as in a normal run.
# Orca runs in a PID namespace of its own, apart from any the user runs; where none can be had,
# the script says so and ends with exit code 77.
#   bench/screen_reader.sh GROWN_BINARY [--labels a,b,...] [--rounds N] [--wait S]
set -uo pipefail
grown="$1"
shift
labels=1500,3000
rounds=3
wait_s=0
while [ $# -gt 0 ]; do
  case "$1" in
    --labels) labels="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --wait) wait_s="$2"; shift 2 ;;
    *) echo "usage: $0 GROWN_BINARY [--labels a,b,...] [--rounds N] [--wait S]" >&2; exit 64 ;;
  esac
done
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tests/support/harness.sh" || exit 1
source "$here/../tests/e2e/screen_reader_session.sh" || exit 1
source "$here/../tests/support/status_text.sh" || exit 1
# Each round on a fresh desktop in a folder of its own under the harness's work folder.
figures="$work/figures"
round_work=""
rounds_started=0
finish_round() {
  [ -n "$app" ] && { kill "$app"; wait "$app"; } 2>/dev/null
  app=""
  sr_stop
  [ -n "$round_work" ] && rm -rf "$round_work"
  round_work=""
}
extra_cleanup() { finish_round; }
# Orca in a PID namespace of its own, or no run at all: never beside the user's screen reader.
own_pids_prefix || { echo "skipped: $own_pids_reason" >&2; exit 77; }
: >"$figures"

# measure N ROUND CASE PATTERN XDOTOOL-ARGS...: one key, one figure in seconds
measure() {
  local n="$1" round="$2" kind="$3" pattern="$4" since said
  shift 4
  since="$(sr_now)"
  xdotool "$@"
  if ! said="$(sr_said_since "$since" "$pattern" 30)"; then
    echo "  $n labels, round $round, $kind: nothing said in 30 s" >&2
    return 1
  fi
  local seconds
  seconds="$(awk -v a="$since" -v b="${said%% *}" 'BEGIN { printf "%.3f", b - a }')"
  echo "  $n labels, round $round, $kind: $seconds s: \"${said#* }\"" >&2
  echo "$n $kind $seconds" >>"$figures"
  sleep 1
}

# review N ROUND: Keypad 8, and a Space 1 s after it; two figures, each from its own key
review() {
  local n="$1" round="$2" since_review since_space said seconds kind
  since_review="$(sr_now)"
  xdotool key KP_8
  sleep 1
  since_space="$(sr_now)"
  xdotool key space
  for kind in review space_in_review; do
    if [ $kind = review ]; then
      said="$(sr_said_since "$since_review" "CheckBox1 $status_prefix_pattern[0-9]+" 60)" || said=""
      seconds="$(awk -v a="$since_review" -v b="${said%% *}" 'BEGIN { printf "%.3f", b - a }')"
    else
      said="$(sr_said_since "$since_space" '[0-9] checked$' 60)" || said=""
      seconds="$(awk -v a="$since_space" -v b="${said%% *}" 'BEGIN { printf "%.3f", b - a }')"
    fi
    if [ -z "$said" ]; then
      echo "  $n labels, round $round, $kind: nothing said in 60 s" >&2
      continue
    fi
    echo "  $n labels, round $round, $kind: $seconds s: \"${said#* }\"" >&2
    echo "$n $kind $seconds" >>"$figures"
  done
  sleep 1
}

start_desktop() {
  rounds_started=$((rounds_started + 1))
  round_work="$work/round-$rounds_started"
  mkdir "$round_work" && sr_start "$round_work" || { echo "no desktop with speech" >&2; exit 1; }
}
window=""
start_program() {
  "$grown" "$1" >"$round_work/satovi.log" 2>&1 &
  app=$!
  window="$(xsession_wait_for_window Form1)" || { echo "no window Form1" >&2; exit 1; }
}

for n in ${labels//,/ }; do
  for ((round = 1; round <= rounds; round++)); do
    # Orca first, as a screen reader's user starts the program.
    start_desktop
    sr_start_orca mouse-review || { echo "Orca did not start" >&2; exit 1; }
    since="$(sr_now)"
    start_program "$n"
    sr_said_since "$since" "CheckBox1 check box" 60 >/dev/null || { echo "Orca did not find the check box" >&2; exit 1; }
    xsession_prepare_keys
    sleep "$wait_s"
    sleep 1
    for _ in 1 2 3; do
      measure "$n" "$round" checked '[0-9] checked$' key space
      measure "$n" "$round" not_checked 'not checked$' key space
    done
    measure "$n" "$round" status "$status_prefix_pattern[0-9]+" keydown Insert key KP_Enter key KP_Enter keyup Insert
    review "$n" "$round"
    measure "$n" "$round" mouse 'Labels: .* panel' mousemove --window "$window" 3 14
    finish_round

    # Orca after the program.
    start_desktop
    start_program "$n"
    xsession_prepare_keys
    sleep "$wait_s"
    since="$(sr_now)"
    sr_start_orca || { echo "Orca did not start" >&2; exit 1; }
    if found="$(sr_said_since "$since" 'CheckBox1 check box' 30)"; then
      echo "  $n labels, round $round, later Orca: its start to \"${found#* }\": $(awk -v a="$since" -v b="${found%% *}" 'BEGIN { printf "%.3f", b - a }') s" >&2
      measure "$n" "$round" later_checked '[0-9] checked$' key space
    else
      echo "  $n labels, round $round, later Orca: said nothing of the window in 30 s" >&2
    fi
    finish_round
  done
done

echo "| labels at the start | Space to \"checked\" | Space to \"not checked\" | later Orca: Space to \"checked\" | read status bar | Keypad 8 to its line | Space 1 s into the review to \"checked\" | pointer onto a number to what Orca reads |"
echo "|---|---|---|---|---|---|---|---|"
awk '
  function median(key, v, n, i, j, t) {
    n = split(all[key], v, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    if (n == 0) return "-"
    return sprintf("%.2f s (%.2f–%.2f, %d)", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2, v[1], v[n], n)
  }
  { if (!($1 in seen)) { seen[$1] = 1; order[++rows] = $1 } all[$1 SUBSEP $2] = all[$1 SUBSEP $2] " " $3 }
  END {
    for (r = 1; r <= rows; r++) {
      n = order[r]
      printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", n, median(n SUBSEP "checked"), median(n SUBSEP "not_checked"),
        median(n SUBSEP "later_checked"), median(n SUBSEP "status"), median(n SUBSEP "review"), median(n SUBSEP "space_in_review"),
        median(n SUBSEP "mouse")
    }
  }' "$figures"
