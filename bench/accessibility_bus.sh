#!/usr/bin/env bash
# The real program over a real accessibility bus, where Qt's AT-SPI bridge answers every question
# of a screen reader in the program's own thread: on a virtual display with a session bus, in
# alternating rounds: "none", no accessibility bus at all; "idle", an accessibility bus with the
# desktop's switch off (the program's bridge is on and registered, nobody listens); "on", the
# switch on (IsEnabled, as a screen reader sets it) with nobody reading; and "read", the switch on
# and a reader that reads the whole window once (every object's role, name, place and state, and
# what it finds by pointing at every 7 by 13 pixels of the panel of labels) after the first
# SECONDS. Prints the program's CPU seconds over the first SECONDS, and over the read.
# The program runs on CORE; the display, the buses and the reader wherever this script runs.
#   bench/accessibility_bus.sh SATOVI_BINARY [--core N] [--rounds N] [--seconds S]
set -euo pipefail
binary="$1"
shift
core=12
rounds=3
seconds=20
while [ $# -gt 0 ]; do
  case "$1" in
    --core) core="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    *) echo "usage: $0 SATOVI_BINARY [--core N] [--rounds N] [--seconds S]" >&2; exit 64 ;;
  esac
done
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
source "$here/../scripts/xsession.sh"
source "$here/../tests/support/status_text.sh" || exit 1
# The buses are the run's own: never the user's accessibility bus, where a desktop hands it down.
unset AT_SPI_BUS_ADDRESS
app="" dbus_pid="" launcher_pid=""
end_buses() {
  local pid
  for pid in $app $launcher_pid $dbus_pid; do
    { kill "$pid" && wait "$pid"; } 2>/dev/null || true
  done
  app="" dbus_pid="" launcher_pid=""
  return 0
}
trap 'end_buses; xsession_stop; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
xsession_start none "$work" || exit 1

# The reader: every child of Form1, as a screen reader's review of the whole window reads it, and
# a hit test over the panel for each place a label's digit can take, as a reader pointing at each
# number makes it; each finds the panel, which lists no labels, or a control that lies over it.
cat >"$work/read.py" <<'EOF'
import re, sys, pyatspi
status = re.compile(sys.argv[1])
for app in pyatspi.Registry.getDesktop(0):
    if app is None or app.name != "Satovi":
        continue
    for form in app:
        if form is None or form.name != "Form1":
            continue
        names = []
        hits = strays = 0
        own = {form.getChildAtIndex(i).path for i in range(form.childCount)}
        parents = [form]
        while parents:
            parent = parents.pop()
            for i in range(parent.childCount):
                child = parent.getChildAtIndex(i)
                child.getRole(); child.getState()
                child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                names.append(child.name)
                if child.childCount:
                    parents.append(child)
                if child.getRole() == pyatspi.ROLE_PANEL:
                    x, y, w, h = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    seen = set()
                    component = form.queryComponent()
                    for py in range(y + 6, y + h, 13):
                        for px in range(x + 3, x + w, 7):
                            hit = component.getAccessibleAtPoint(px, py, pyatspi.DESKTOP_COORDS)
                            hits += 1
                            strays += hit is not None and hit.path not in own
                            if hit is None or hit.path in seen:
                                continue
                            seen.add(hit.path)
                            hit.getRole(); hit.getState()
                            hit.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                            names.append(hit.name)
        print(len(names), sum(1 for n in names if status.match(n)), hits, strays)
        sys.exit(0)
sys.exit("no window Form1 of the application Satovi")
EOF

cpu_s() { awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f", ($14 + $15) / hz}' "/proc/$app/stat"; }
echo "| round | accessibility | CPU s over the first $seconds s | objects read | read s (wall) | CPU s during the read |"
echo "|---|---|---|---|---|---|"
for ((round = 1; round <= rounds; round++)); do
  for mode in none idle on read; do
    exec 4< <(exec dbus-daemon --session --nofork --print-address=1 2>"$work/dbus.log")
    dbus_pid=$!
    read -r -t 20 DBUS_SESSION_BUS_ADDRESS <&4
    exec 4<&-
    export DBUS_SESSION_BUS_ADDRESS
    if [ "$mode" != none ]; then
      GSETTINGS_BACKEND=memory /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
      launcher_pid=$!
    fi
    sleep 1
    if [ "$mode" = on ] || [ "$mode" = read ]; then
      dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
    fi
    taskset -c "$core" "$binary" >"$work/satovi.log" 2>&1 &
    app=$!
    sleep "$seconds"
    before="$(cpu_s)"
    read_figures="- | - | -"
    if [ "$mode" = read ]; then
      started=$(date +%s%N)
      read -r children statuses hits strays < <(timeout 300 /usr/bin/python3 "$work/read.py" "$status_regex") || true
      wall=$(( ($(date +%s%N) - started) / 1000000 ))
      # A benchmark whose reader found no status line, made no hit tests or found by one an object
      # that is none of the window's children must not print its times.
      if [ "${statuses:-0}" -ne 1 ] || [ "${hits:-0}" -lt 10 ] || [ "${strays:-1}" -ne 0 ]; then
        echo "the reader found ${statuses:-no} status lines, and in ${hits:-no} hit tests ${strays:-no} objects outside the window's children" >&2
        exit 1
      fi
      read_figures="$children | $(awk -v ms="$wall" 'BEGIN{printf "%.2f", ms / 1000}') | $(awk -v a="$before" -v b="$(cpu_s)" 'BEGIN{printf "%.2f", b - a}')"
    fi
    echo "| $round | $mode | $before | $read_figures |"
    end_buses
  done
done
