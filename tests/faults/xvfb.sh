# Sourced by the tests that run the real binary: a virtual display of the test's own, without a
# window manager unless one is named (start_xvfb openbox), stopped when the test ends.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xsession.sh"
start_xvfb() {
  xsession_start "${1:-none}"
  xvfb_pid="$xsession_xvfb_pid"
  trap stop_xvfb EXIT
}
stop_xvfb() { xsession_stop; }
# Waits (at most 20 s) until the window manager has framed that window.
wait_for_frame() {
  local deadline=$((SECONDS + 20))
  until xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q =; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.02
  done
}
