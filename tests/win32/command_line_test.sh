#!/usr/bin/env bash
# Under Wine, the command line as on Linux: --help and --version write the same words to standard
# output where it was redirected (lines in CR LF, as Windows writes them) and end with 0, or with 1
# and a line that says why where the answer could not be written; with no console, in a box.
#   command_line_test.sh SATOVI_EXE VERSION
source "$(dirname "$0")/wine_harness.sh" || exit 1
exe="$1"
version="$2"
wine_prepare
# The display first: Wine keeps the display driver that its first program of a session found.
xsession_start openbox "$work" || fail "no display with openbox"
out="$work/out" err="$work/err"
help="Usage: satovi [--help | --version]
Opens one window in which timers multiply and count themselves, one more every tenth of
a second, until the window is closed. Takes no other arguments; see satovi(1)."
# arguments, and what standard output says
rows=("--help" "$help" "--version" "satovi $version" "--version --help" "satovi $version")
for ((i = 0; i < ${#rows[@]}; i += 2)); do
  read -r -a arguments <<<"${rows[i]}"
  expected="${rows[i + 1]}"
  timeout 60 "$wine" "$exe" "${arguments[@]}" >"$out" 2>"$err"
  status=$?
  [ "$status" -eq 0 ] || fail "${arguments[*]}: exit code $status, expected 0"
  grep -q $'\r$' "$out" || fail "${arguments[*]}: lines not ended in CR LF"
  [ "$(tr -d '\r' <"$out")" = "$expected" ] || { cat "$out"; fail "${arguments[*]}: not the words of the Linux build"; }
done
for argument in --help --version; do
  timeout 60 "$wine" "$exe" "$argument" >/dev/full 2>"$err"
  status=$?
  [ "$status" -eq 1 ] || fail "$argument to a full disk: exit code $status, expected 1"
  grep -q "^satovi: write error: " "$err" || { cat "$err"; fail "$argument to a full disk: no line of write error"; }
done
# Started with no standard handles and no console (as from Explorer), the answer is a box under the
# program's title; Return answers it and the program ends with 0.
"$wine" start /wait /unix "$exe" --help </dev/null >/dev/null 2>&1 &
app=$!
box="$(xsession_wait_for_window "satovi")" || fail "no box for --help without a console"
wait_for_frame "$box" || fail "the box was not framed"
xdotool windowactivate --sync "$box" key Return || fail "the box took no key"
wait_for 10 sh -c "! kill -0 $app" || fail "still running 10 s after the box was answered"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "--help in a box: exit code $status, expected 0"
echo "ok: --help and --version as on Linux, exit code 1 where they could not be written, a box without a console"
