# Sourced by the tests that run the real binary (tests/e2e, tests/faults) and by the benchmarks
# that drive a desktop: a work folder, the shared X session (xsession_start, with "$work" for its
# logs), the program under test ($app) ended on exit, failures that show every log in the work
# folder, and the private surroundings that keep a test off everything the user runs.
set -uo pipefail
work="$(mktemp -d)"
# What the user's own programs see, for the check that the system's fonts are still intact.
harness_user_home="${HOME:-}"
# The user's accessibility bus, where a desktop hands its address down: a program or reader under
# test finds the bus of the test's own display and session bus instead.
unset AT_SPI_BUS_ADDRESS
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
# boxes: how many windows captioned $title (the application's title, which error boxes carry) show.
boxes() { { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true; } | wc -l; }
# wait_for_boxes COUNT|bound SECONDS PAUSE: waits until at least COUNT error boxes are open; with
# "bound", until their number has stopped growing while the storm goes on, looking every PAUSE
# seconds. Fails (naming $way) after SECONDS.
wait_for_boxes() {
  local deadline=$((SECONDS + $2)) last=-1 now
  while true; do
    now="$(boxes)"
    if [ "$1" = bound ]; then
      if [ "$now" -gt 3 ] && [ "$now" -eq "$last" ]; then return; fi
    elif [ "$now" -ge "$1" ]; then
      return
    fi
    [ $SECONDS -lt $deadline ] || fail "$way: $now error boxes open, not $1"
    last="$now"
    sleep "$3"
  done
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
# skip REASON: ctest counts the test as skipped (SKIP_RETURN_CODE 77), with the reason in one line.
skip() {
  echo "SKIP: $*"
  exit 77
}

# private_home DIR: HOME, the XDG folders and the runtime folder (sockets, locks) in DIR, so that
# nothing the test starts reads or writes the user's settings, caches or sockets.
private_home() {
  export HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_DATA_HOME="$1/home/.local/share"
  export XDG_STATE_HOME="$1/home/.local/state" XDG_CACHE_HOME="$1/home/.cache" XDG_RUNTIME_DIR="$1/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" &&
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# private_fonts DIR [none]: a fontconfig of its own whose cache lies in DIR, with the system's fonts
# (or none at all), its cache written before the test. Run as root, a process that fontconfig finds
# short of memory writes the system's cache folder, and an empty cache there leaves every program
# after it drawing boxes; with this, whatever it writes stays in DIR.
private_fonts() {
  local dir="$1" fonts=""
  mkdir -p "$dir/cache" || return 1
  [ "${2:-}" = none ] || fonts="<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
  cat >"$dir/fonts.conf" <<CONF || return 1
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  $fonts
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>$dir/cache</cachedir>
</fontconfig>
CONF
  export FONTCONFIG_FILE="$dir/fonts.conf"
  unset FONTCONFIG_PATH
  fc-cache >/dev/null 2>&1
}

# system_fonts_intact: the system's own fontconfig, as the user's programs use it, still lists DejaVu Sans.
system_fonts_intact() {
  env -u FONTCONFIG_FILE -u FONTCONFIG_PATH -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
    HOME="$harness_user_home" fc-list ':family=DejaVu Sans' family | grep -q 'DejaVu Sans'
}

# own_pids_prefix: sets own_pids to the command prefix that runs a program in a PID namespace of its
# own, with its own /proc: there it sees no process of the user's and can signal none (Orca looks
# for other Orcas of the same user by name). Root has it at hand; anyone else needs unprivileged
# user namespaces. Fails, with the reason in own_pids_reason, when neither works.
# Its first process ends with the prefix's own (--kill-child), and every other one with it.
own_pids=()
own_pids_reason=""
own_pids_prefix() {
  if [ "$(id -u)" -eq 0 ]; then
    own_pids=(unshare --pid --fork --mount-proc --kill-child)
  else
    own_pids=(unshare --user --map-current-user --pid --fork --mount-proc --kill-child)
  fi
  "${own_pids[@]}" true 2>/dev/null && return 0
  if [ "$(id -u)" -eq 0 ]; then
    own_pids_reason="no PID namespace of its own can be had here (unshare --pid failed as root)"
  else
    own_pids_reason="no PID namespace of its own can be had here (not root, and no unprivileged user namespace)"
  fi
  own_pids=()
  return 1
}
