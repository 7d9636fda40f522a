#!/usr/bin/env bash
# The real program's command line: --help and --version answer and end with 0 whatever the display,
# or with 1 and a line that says why where their answer could not be written (a full disk, a closed
# standard output), as GNU programs do;
# every other argument, Qt's own options among them, is ignored with one line that says so; a Qt
# platform that cannot be loaded, or a display that cannot be opened, ends the program with a
# sentence that names it, alone on standard error, and exit code 1, never with Qt's abort.
#   CommandLineTest.sh BINARY VERSION
source "$(dirname "$0")/../support/harness.sh" || exit 1
binary="$1"
version="$2"
name="$(basename "$binary")"
private_home "$work" || fail "no private home"
xsession_start none "$work" || fail "no display"
live="$DISPLAY"
dead=229  # a display number that no server holds
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
dead=":$dead"
out="$work/out" err="$work/err"
esc=$'\e' bel=$'\a'

# arguments | QT_QPA_PLATFORM | DISPLAY | the end: an exit code, or "runs" (the window opens) | what
# standard output (out:) or standard error (err:) says
cases=(
  "--help                  |         | $live | 0    | out:Usage: $name [--help | --version]"
  "--help                  |         | $dead | 0    | out:Takes no other arguments; see $name(1)."
  "--version               |         | $live | 0    | out:$name $version"
  "--version --help        |         |       | 0    | out:$name $version"
  "-display $dead          |         | $live | runs | err:ignored: \"-display\" \"$dead\""
  "-platform nosuch        |         | $live | runs | err:ignored: \"-platform\" \"nosuch\""
  "-platform offscreen x   |         | $live | runs | err:ignored: \"-platform\" \"offscreen\" \"x\""
  "${esc}]0;title$bel${esc}[2J a\"b\\c | | $live | runs | err:ignored: \"\\x1b]0;title\\x07\\x1b[2J\" \"a\\\"b\\\\c\""
  "                        | nosuch  | $live | 1    | err:cannot start on the Qt platform \"nosuch\" (QT_QPA_PLATFORM)"
  "                        | wayland | $live | 1    | err:cannot start on the Qt platform \"wayland\" (QT_QPA_PLATFORM)"
  "                        | xcb     | $dead | 1    | err:cannot open the X display \"$dead\""
  "                        | xcb     |       | 1    | err:DISPLAY is not set"
  "-display $live          |         | $dead | 1    | err:cannot open the X display \"$dead\""
)
failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r arguments platform display end says <<<"$row"
  read -r -a arguments <<<"$arguments"
  platform="$(echo $platform)" display="$(echo $display)" end="$(echo $end)"
  says="${says#"${says%%[![:space:]]*}"}"
  label="$(printf '%q ' "${arguments[@]}")QT_QPA_PLATFORM='$platform' DISPLAY='$display'"
  DISPLAY="$display" QT_QPA_PLATFORM="$platform" WAYLAND_DISPLAY='' timeout 20 "$binary" "${arguments[@]}" >"$out" 2>"$err" &
  program=$!
  if [ "$end" = runs ]; then
    if [ -z "$(xsession_wait_for_window Form1)" ]; then
      echo "FAIL $label: no window"
      failures=$((failures + 1))
      kill "$program" 2>/dev/null
      wait "$program"
      continue
    fi
    kill -TERM "$program"
    end=143  # SIGTERM closes it the normal way
  fi
  wait "$program"
  status=$?
  stream="$out"
  [ "${says%%:*}" = err ] && stream="$err"
  # Nothing a terminal would act on: escape sequences in the arguments are shown, not written.
  if [ "$status" -ne "$end" ] || ! grep -qF -- "${says#*:}" "$stream" || grep -q "Reinstalling" "$err" ||
    grep -q "$esc" "$err" ||
    { [ "$end" = 1 ] && [ ${#arguments[@]} -eq 0 ] && [ "$(wc -l <"$err")" -ne 1 ]; }; then
    echo "FAIL $label: exit code $status, expected $end and ${says%%:*} \"${says#*:}\" (with no arguments, alone on standard error)"
    echo "--- stdout:"; cat "$out"; echo "--- stderr:"; cat "$err"
    failures=$((failures + 1))
  else
    echo "$label: exit code $status, $(cat "$out" "$err" | head -n 1)"
  fi
done
for argument in --help --version; do
  for target in full closed; do
    if [ "$target" = full ]; then
      "$binary" "$argument" >/dev/full 2>"$err"
    else
      "$binary" "$argument" >&- 2>"$err"
    fi
    status=$?
    if [ "$status" -ne 1 ] || ! grep -q "^$name: write error: " "$err" || [ "$(wc -l <"$err")" -ne 1 ]; then
      echo "FAIL $argument with standard output $target: exit code $status, expected 1 and one line of write error"
      echo "--- stderr:"; cat "$err"
      failures=$((failures + 1))
    else
      echo "$argument with standard output $target: exit code 1, $(cat "$err")"
    fi
  done
done
[ "$failures" -eq 0 ]
