# Sourced by the tests that run the real binary: starts a virtual display of the test's own
# (Xvfb picks a free display number) and stops it when the test ends.
set -euo pipefail
start_xvfb() {
  exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  xvfb_pid=$!
  local display
  read -r -t 20 display <&3 || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$display"
  trap stop_xvfb EXIT
}
stop_xvfb() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
# Waits (at most 20 s) for a window of that exact title and prints its id.
wait_for_window() {
  timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}
