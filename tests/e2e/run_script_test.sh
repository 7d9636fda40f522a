#!/usr/bin/env bash
# The README's first command on a machine without a display: scripts/run.sh starts a virtual display
# of its own, its first screenshot shows the window, and Ctrl+C ends it with 130 and leaves no
# display behind.
#   run_script_test.sh BUILD_DIR
set -uo pipefail
build="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
run=""
cleanup() {
  [ -n "$run" ] && kill -KILL -- -"$run" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- run.sh"; cat "$work/run.log"
  exit 1
}

# As from a terminal: a session of its own, SIGINT not ignored, no display.
env -u DISPLAY -u WAYLAND_DISPLAY SATOVI_BUILD_DIR="$build" SATOVI_SCREENSHOT_DIR="$work/shots" \
  env --default-signal=INT setsid bash "$root/scripts/run.sh" >"$work/run.log" 2>&1 &
run=$!
deadline=$((SECONDS + 60))
until [ -f "$work/shots/satovi.png" ]; do
  [ $SECONDS -ge $deadline ] && fail "no screenshot after 60 s"
  kill -0 "$run" 2>/dev/null || fail "run.sh ended before its first screenshot"
  sleep 0.1
done
display="$(sed -n 's/.*virtual display \(:[0-9]*\).*/\1/p' "$work/run.log")"
[ -n "$display" ] || fail "run.sh does not say which display it started"
# The display's server and window manager, which run.sh started, by their process ids: the display
# number itself may be taken again at once by another display on the machine.
helpers="$(ps -o pid=,comm= --ppid "$run" | awk '$2 == "Xvfb" || $2 == "openbox" {print $1}')"
[ "$(echo "$helpers" | wc -w)" -eq 2 ] || fail "run.sh did not start one Xvfb and one openbox: $(ps -o pid=,comm= --ppid "$run")"

# The first screenshot shows the window at its place: hardly a dark pixel inside, only dark ones
# around it (the bare root window of the virtual display is black).
cp "$work/shots/satovi.png" "$work/first.png"
dark_share() { convert "$work/first.png" -crop "$1" +repage -colorspace gray -threshold 5% -negate -format "%[fx:mean]" info:; }
inside="$(dark_share 567x375+532+374)"
outside="$(dark_share 500x350+0+0)"
awk -v i="$inside" -v o="$outside" 'BEGIN { exit !(i < 0.05 && o > 0.99) }' ||
  fail "the first screenshot does not show the window (dark share inside $inside, outside $outside)"
echo "ok: the first screenshot shows the window on $display"

kill -INT -- -"$run"
wait "$run"
status=$?
run=""
[ "$status" -eq 130 ] || fail "exit code $status after Ctrl+C, expected 130"
sleep 0.5
for pid in $helpers; do
  ! kill -0 "$pid" 2>/dev/null || fail "$(ps -o comm= -p "$pid") of the virtual display is still running"
done
echo "ok: Ctrl+C ends run.sh with 130, and its display and window manager are gone"
