#!/usr/bin/env bash
# Sets up, builds and starts satovi. Without a display it starts one of its own (Xvfb with the
# openbox window manager) and writes a screenshot of it every few seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SATOVI_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
echo "Building satovi in $build"
# The manual page too, which the README reads from the build before any install.
TARGET="satovi satovi_docs" "$root/scripts/build.sh" "$build"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/satovi"
fi

shots="${SATOVI_SCREENSHOT_DIR:-$build/screenshots}"
source "$root/scripts/xsession.sh"
shooter_pid="" own_runtime=""
cleanup() {
  [ -n "$shooter_pid" ] && kill -- -"$shooter_pid" 2>/dev/null
  xsession_stop
  [ -z "$own_runtime" ] || rm -rf -- "$own_runtime"
}
trap cleanup EXIT
# Until the program runs, a signal ends the script at once, and the cleanup with it.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  own_runtime="$(mktemp -d)"  # private to this user, as Qt expects; removed on the way out
  export XDG_RUNTIME_DIR="$own_runtime"
fi
mkdir -p "$shots"
xsession_start openbox

# The first screenshot as soon as the window is up and painted (at most 30 s), then one every 3
# seconds. The window is searched afresh each time, since one search gives up when a window it
# looks at goes away meanwhile, as the program's start-up probe does; it has painted once it is
# nearly all light, where an unpainted one shows the black beneath. In a process group of its own,
# so that the cleanup ends it with whatever it is running at the moment.
setsid bash -c '
  shoot() { import -window root "$1/satovi.png.tmp.png" 2>/dev/null && mv "$1/satovi.png.tmp.png" "$1/satovi.png"; }
  painted() {
    local id light
    id="$(xdotool search --onlyvisible --name "^Form1\$" 2>/dev/null | head -n 1)"
    [ -n "$id" ] || return 1
    light="$(import -window "$id" png:- 2>/dev/null |
      convert png:- -colorspace gray -threshold 5% -format "%[fx:mean > 0.95]" info: 2>/dev/null)"
    [ "$light" = 1 ]
  }
  for _ in $(seq 300); do painted && break; sleep 0.1; done
  while shoot "$1"; sleep 3; do :; done' shooter "$shots" &
shooter_pid=$!
echo "No display here: satovi runs on the virtual display $DISPLAY."
echo "A screenshot of it is written every 3 seconds to $shots/satovi.png. Stop it with Ctrl+C."

# The program runs in a session of its own and this script hands it each signal that is meant to
# end the run: so it gets Ctrl+C once (not once from the terminal and once from here), and a
# signal sent to this script's process id alone reaches it too. A command started in the background
# ignores SIGINT unless told otherwise; the program then keeps it ignored.
env --default-signal=INT setsid "$build/satovi" &
app=$!
trap 'kill -INT "$app" 2>/dev/null' INT
trap 'kill -TERM "$app" 2>/dev/null' TERM
trap 'kill -HUP "$app" 2>/dev/null' HUP
while :; do
  status=0
  wait "$app" || status=$?
  # A trapped signal ends the wait early, with 128 + its number, while the program closes.
  [ "$status" -gt 128 ] && kill -0 "$app" 2>/dev/null && continue
  break
done
exit "$status"
