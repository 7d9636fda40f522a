#!/usr/bin/env bash
# Runs satovi as a screen reader's user does: on a virtual display, with a session bus and the
# accessibility bus of its own, accessibility on. Reads its window over AT-SPI (read_tree.py) and
# ends it as a session would, with SIGTERM. Ends every process it started, and only those.
set -uo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do echo "--- $(basename "$log")"; cat "$log"; done
  exit 1
}
wait_for() {  # wait_for SECONDS COMMAND...: polls until the command succeeds
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do [ $SECONDS -ge $deadline ] && return 1; sleep 0.05; done
}
export XDG_RUNTIME_DIR="$work"

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log")
pids+=($!)
read -r -t 20 display <&3 || fail "Xvfb did not start"
export DISPLAY=":$display"

exec 4< <(exec dbus-daemon --session --nofork --print-address=1 2>"$work/dbus.log")
pids+=($!)
read -r -t 20 DBUS_SESSION_BUS_ADDRESS <&4 || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS
# The launcher starts the accessibility bus and its registry, and ends them when it ends.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)
wait_for 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  || fail "no accessibility bus"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$binary" >"$work/satovi.log" 2>&1 &
app=$!
pids+=($app)

# Debian's own Python, which has the AT-SPI bindings.
timeout 60 /usr/bin/python3 "$here/read_tree.py" || fail "the tree as a screen reader reads it"

kill -TERM "$app"
wait_for 10 sh -c "! kill -0 $app" || fail "the program is still running 10 s after SIGTERM"
wait "$app"
status_code=$?
[ "$status_code" -eq 143 ] || fail "exit code $status_code after SIGTERM, expected 143"
echo "ok: ended by SIGTERM with exit code 143"
echo "1 passed, 0 failed"
