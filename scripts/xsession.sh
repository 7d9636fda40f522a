# Sourced by run.sh and the tests that need a real window: a virtual X display of its own (Xvfb
# picks a free display number) with a window manager that is ready to manage windows.
#
#   xsession_start [openbox|icewm|none] [log folder] [arguments of the window manager]
#       exports DISPLAY; fails when the display or the window manager does not come up
#   xsession_prepare_keys                             before the first synthetic key (xdotool)
#   xsession_stop                                     ends both; the caller runs it on exit
#
# A window manager announces itself (_NET_SUPPORTING_WM_CHECK) before it manages windows, and a
# window mapped in that gap may wait unframed until some other event reaches the manager. So the
# wait maps a small probe window and returns once the manager has framed it, mapping a fresh probe
# when one is not framed in time.
#
# The display and the manager run in sessions of their own, so that Ctrl+C in a terminal reaches
# only the program on the display, which can then end the normal way.

xsession_xvfb_pid=""
xsession_wm_pid=""
xsession_icewm_config=""
xsession_probes=0

xsession_start() {
  local wm="${1:-openbox}" logs="${2:-}"
  shift $(($# < 2 ? $# : 2))
  local xvfb_log=/dev/null wm_log=/dev/null display
  if [ -n "$logs" ]; then
    xvfb_log="$logs/xvfb.log"
    wm_log="$logs/$wm.log"
  fi
  exec 3< <(exec setsid Xvfb -displayfd 1 -screen 0 "${XSESSION_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 2>"$xvfb_log")
  xsession_xvfb_pid=$!
  if ! read -r -t 20 display <&3; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  exec 3<&-
  export DISPLAY=":$display"
  # The usual X11 way to give the screen another density.
  [ -n "${XSESSION_DPI:-}" ] && xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$XSESSION_DPI"
  case "$wm" in
    none) return 0 ;;
    icewm)
      # A private, empty configuration folder: the user's own settings do not change the frame.
      xsession_icewm_config="$(mktemp -d)"
      ICEWM_PRIVCFG="$xsession_icewm_config" setsid icewm "$@" >"$wm_log" 2>&1 &
      ;;
    *) setsid "$wm" "$@" >"$wm_log" 2>&1 & ;;
  esac
  xsession_wm_pid=$!
  xsession_wait_for_wm || { echo "the window manager $wm did not start managing windows" >&2; return 1; }
}

# True once the window manager frames a freshly mapped window (at most 20 s).
xsession_wait_for_wm() {
  local deadline=$((SECONDS + 20)) probe name i
  while [ $SECONDS -lt $deadline ]; do
    # A name never used before: the window of an ended probe may linger on the server for a moment.
    xsession_probes=$((xsession_probes + 1))
    name="xsession-probe-$$-$xsession_probes"
    xev -geometry 16x16+0+0 -name "$name" >/dev/null 2>&1 &
    probe=$!
    for i in $(seq 40); do
      if xsession_framed "$name"; then
        kill "$probe" 2>/dev/null
        wait "$probe" 2>/dev/null
        return 0
      fi
      kill -0 "$xsession_wm_pid" 2>/dev/null || break 2
      sleep 0.05
    done
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
  done
  return 1
}

# True when the window of that name has a frame: the manager put frame extents on it or reparented it.
xsession_framed() {
  xprop -name "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = ' && return 0
  local parent root
  read -r root parent < <(xwininfo -name "$1" -tree 2>/dev/null |
    awk '/Root window id:/{r=$4} /Parent window id:/{p=$4} END{print r, p}')
  [ -n "$parent" ] && [ "$parent" != "$root" ]
}

# Waits (at most 20 s) for a visible window of exactly that title and prints its id. Searched
# afresh each time: one search fails when a window it looks at goes away meanwhile, as probes do.
xsession_wait_for_window() {
  local deadline=$((SECONDS + 20)) id
  while [ $SECONDS -lt $deadline ]; do
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# The first synthetic key switches the server's keyboard to its test device, and the window manager
# reloads its key bindings when the keyboard changes: a key that arrives during the reload may miss
# its binding. So one harmless key first, then a fresh probe framed, which the manager handles only
# after the reload: the keys sent from then on meet the bindings in place.
xsession_prepare_keys() {
  xdotool key shift && xsession_wait_for_wm
}

xsession_stop() {
  local pid
  for pid in $xsession_wm_pid $xsession_xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  [ -n "$xsession_icewm_config" ] && rm -rf "$xsession_icewm_config"
  xsession_wm_pid=""
  xsession_xvfb_pid=""
  xsession_icewm_config=""
  return 0
}
