#!/usr/bin/env bash
# A display that is set but does not answer ends the program at once with a sentence that names
# the display and exit code 1, as an unset one does; not with Qt's abort.
set -uo pipefail
binary="$1"
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
# A display number that no server holds.
number=229
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done

# DISPLAY | WAYLAND_DISPLAY | XDG_RUNTIME_DIR | the message
cases=(
  ":$number |                     | $runtime | cannot open the X display \":$number\""
  "         |                     | $runtime | no display to open a window on (DISPLAY is not set)"
  "         | wayland-none        | $runtime | cannot connect to the Wayland display \"wayland-none\""
  "         | $runtime/wayland-0  | $runtime | no compositor answers at $runtime/wayland-0"
  "         | wayland-0           |          | XDG_RUNTIME_DIR is not set"
)
failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r display wayland dir expected <<<"$row"
  display="$(echo $display)" wayland="$(echo $wayland)" dir="$(echo $dir)" expected="$(echo $expected)"
  output="$(DISPLAY="$display" WAYLAND_DISPLAY="$wayland" XDG_RUNTIME_DIR="$dir" QT_QPA_PLATFORM='' \
    WAYLAND_SOCKET='' timeout 20 "$binary" 2>&1)"
  status=$?
  label="DISPLAY='$display' WAYLAND_DISPLAY='$wayland' XDG_RUNTIME_DIR='$dir'"
  if [ "$status" -ne 1 ] || [[ "$output" != *"$expected"* ]]; then
    echo "FAIL $label: exit code $status, expected 1 and \"$expected\"; output: $output"
    failures=$((failures + 1))
  else
    echo "$label: exit code 1, $output"
  fi
done
[ "$failures" -eq 0 ]
