#!/usr/bin/env bash
# The program with a second form, on either backend: closing the second form through the window
# manager hides it and the program goes on (its status line still changes), the form counting
# itself hidden; closing the main form then ends the program with exit code 0.
#   two_forms_test.sh PROGRAM          the Linux build
#   two_forms_test.sh PROGRAM wine     the Windows build, under Wine
program="$1"
if [ "${2:-}" = wine ]; then
  source "$(dirname "$0")/../win32/wine_harness.sh" || exit 1
  wine_prepare
  run=("$wine" "$program")
else
  source "$(dirname "$0")/../support/harness.sh" || exit 1
  run=("$program")
fi
xsession_start openbox "$work" || fail "no display with openbox"
"${run[@]}" >"$work/out.log" 2>"$work/err.log" &
app=$!
form1="$(xsession_wait_for_window Form1)" || fail "no window titled Form1"
form2="$(xsession_wait_for_window Form2)" || fail "no window titled Form2"
wait_for_frame "$form2" || fail "Form2 was not framed"

wmctrl -i -c "$form2" || fail "no close request for Form2"
wait_for 10 sh -c "! xdotool search --onlyvisible --name '^Form2\$'" || fail "Form2 still shows 10 s after its close"
kill -0 "$app" 2>/dev/null || fail "closing Form2 ended the program"
# The status line at 152,320 of Form1's client area still changes.
import -window "$form1" -crop 300x13+152+320 +repage "$work/status1.png"
sleep 1
import -window "$form1" -crop 300x13+152+320 +repage "$work/status2.png"
[ "$(compare -metric AE "$work/status1.png" "$work/status2.png" null: 2>&1 | cut -d' ' -f1)" != 0 ] ||
  fail "the status line stood still after Form2 closed"
echo "ok: Form2 hidden by its close, the program goes on"

wmctrl -i -c "$form1" || fail "no close request for Form1"
wait_for 10 sh -c "! kill -0 $app" || fail "still running 10 s after Form1's close"
wait "$app"
status=$?
app=""
[ "$status" -eq 0 ] || fail "exit code $status after Form1's close"
tr -d '\r' <"$work/out.log" | grep -qx "Form2 visible: false" || fail "Form2 did not count itself hidden"
echo "ok: Form1's close ended the program with exit code 0, Form2 hidden"
