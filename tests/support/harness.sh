# Sourced by the tests that run the real binary (tests/e2e, tests/faults): a work folder, the
# shared X session (xsession_start, with "$work" for its logs), the program under test ($app) ended
# on exit, and failures that show every log in the work folder.
set -uo pipefail
work="$(mktemp -d)"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xsession.sh" || exit 1
app=""
extra_cleanup() { :; }
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  extra_cleanup
  xsession_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do echo "--- $(basename "$log")"; tail -n 20 "$log"; done
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null
  exit 1
}
# wait_for SECONDS COMMAND...: polls until the command succeeds
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}
# The window's outer bounds on the screen, "left top width height": its client area and the frame
# that the window manager announces around it.
outer_bounds() {
  local cx cy cw ch l r t b
  read -r cx cy cw ch < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print x, y, w, h}')
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((cx - l)) $((cy - t)) $((cw + l + r)) $((ch + t + b))"
}
# Waits (at most 20 s) until the window manager has framed that window.
wait_for_frame() {
  wait_for 20 sh -c "xprop -id $1 _NET_FRAME_EXTENTS | grep -q ="
}
# ends_on_sigterm WHAT: the program started last is running its loop, and SIGTERM closes it.
ends_on_sigterm() {
  kill -0 "$app" 2>/dev/null || { wait "$app"; fail "$1: ended by itself with exit code $?"; }
  kill -TERM "$app"
  wait "$app"
  local status=$?
  app=""
  [ "$status" -eq 143 ] || fail "$1: exit code $status after SIGTERM, expected 143"
}
