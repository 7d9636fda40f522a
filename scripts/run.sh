#!/usr/bin/env bash
# Sets up, builds and starts satovi. Without a display it starts one of its own (Xvfb with the
# openbox window manager) and writes a screenshot of it every few seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SATOVI_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
TARGET=satovi "$root/scripts/build.sh" "$build" >/dev/null

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/satovi"
fi

shots="${SATOVI_SCREENSHOT_DIR:-$build/screenshots}"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"  # private to this user, as Qt expects
  export XDG_RUNTIME_DIR
fi
mkdir -p "$shots"
source "$root/scripts/xsession.sh"
shooter_pid=""
cleanup() {
  [ -n "$shooter_pid" ] && kill "$shooter_pid" 2>/dev/null
  xsession_stop
}
trap cleanup EXIT
xsession_start openbox

# The first screenshot as soon as the window is up and painted, then one every 3 seconds.
(
  trap 'exit 0' INT TERM
  shoot() { import -window root "$shots/satovi.png.tmp.png" 2>/dev/null && mv "$shots/satovi.png.tmp.png" "$shots/satovi.png"; }
  timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null 2>&1 || true
  sleep 0.5
  while shoot; sleep 3; do :; done
) &
shooter_pid=$!
echo "No display here: satovi runs on the virtual display $DISPLAY."
echo "A screenshot of it is written every 3 seconds to $shots/satovi.png. Stop it with Ctrl+C."
set +e
"$build/satovi"
status=$?
exit $status
