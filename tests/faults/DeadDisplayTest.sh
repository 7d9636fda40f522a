#!/usr/bin/env bash
# A display that is set but does not answer ends the program at once with a sentence that names
# the display and exit code 1, as an unset one does; not with Qt's abort.
set -uo pipefail
binary="$1"
# A display number that no server holds.
number=229
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
for display in ":$number" ""; do
  output="$(DISPLAY="$display" WAYLAND_DISPLAY='' QT_QPA_PLATFORM='' timeout 20 "$binary" 2>&1)"
  status=$?
  [ "$status" -eq 1 ] || { echo "DISPLAY='$display': exit code $status, expected 1; output: $output"; exit 1; }
  if [ -n "$display" ]; then
    expected="cannot open the X display \"$display\""
  else
    expected="no display to open a window on (DISPLAY is not set)"
  fi
  [[ "$output" == *"$expected"* ]] || { echo "DISPLAY='$display': the message is: $output"; exit 1; }
  echo "DISPLAY='$display': exit code 1, $output"
done
