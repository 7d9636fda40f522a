#!/usr/bin/env bash
# Sets up, builds and starts satovi. Without a display it starts one of its own (Xvfb with the
# openbox window manager) and writes a screenshot of it every few seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
TARGET=satovi "$root/scripts/build.sh" "$root/build" >/dev/null

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$root/build/satovi"
fi

shots="${SATOVI_SCREENSHOT_DIR:-$root/build/screenshots}"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"  # private to this user, as Qt expects
  export XDG_RUNTIME_DIR
fi
mkdir -p "$shots"
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r display <&3
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
wm_pid=$!
shooter_pid=""
cleanup() { kill $shooter_pid "$wm_pid" "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; do sleep 0.05; done

( while sleep 3; do import -window root "$shots/satovi.png.tmp.png" 2>/dev/null && mv "$shots/satovi.png.tmp.png" "$shots/satovi.png"; done ) &
shooter_pid=$!
echo "No display here: satovi runs on the virtual display $DISPLAY."
echo "A screenshot of it is written every 3 seconds to $shots/satovi.png. Stop it with Ctrl+C."
set +e
"$root/build/satovi"
status=$?
exit $status
