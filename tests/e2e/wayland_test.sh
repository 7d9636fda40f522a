#!/usr/bin/env bash
# On a Wayland desktop the program uses X11 where XWayland offers it, so that its window opens at
# its stored place; where there is Wayland alone it still runs. weston's headless backend stands
# for the Wayland desktop, Xvfb with openbox for its XWayland. On Wayland alone, where Qt draws
# the frame itself, the window's outer size is still the form's 567 x 375, the frame included.
#   wayland_test.sh BINARY BOUNDS_REPORTER (the program, printing its bounds whenever they change)
binary="$1"
reporter="$2"
source "$(dirname "$0")/../support/harness.sh" || exit 1
weston_pid=""
extra_cleanup() { [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; }

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="satovi-test-$$"
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
deadline=$((SECONDS + 20))
until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
  [ $SECONDS -ge $deadline ] && fail "weston did not start"
  sleep 0.05
done

# Wayland alone. Qt's Wayland plugin and libwayland-client leave allocations at exit, and the
# plugin is unloaded by then, so a sanitizer build could not even name them: leak checks are off for
# this one run (every other run of the program keeps them).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" env -u DISPLAY WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland "$binary" >"$work/wayland-only.log" 2>&1 &
app=$!
sleep 2
ends_on_sigterm "Wayland alone"
echo "ok: with Wayland alone the program runs and closes on SIGTERM"

ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SATOVI_REPORT_WINDOW=1 env -u DISPLAY \
  WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland "$reporter" >"$work/wayland-bounds.log" 2>&1 &
app=$!
wait_for 10 grep -q '; window ' "$work/wayland-bounds.log" || fail "Wayland alone: no bounds with the window's size"
sleep 0.5  # the frame drawn, and the window fitted to it
last="$(grep '; window ' "$work/wayland-bounds.log" | tail -n 1)"
[[ "$last" == "form "*" 567 375 font "*"; window 567 375 client "* ]] ||
  fail "Wayland alone: the window's outer size is not the form's 567 x 375: $last"
ends_on_sigterm "Wayland alone, the bounds"
echo "ok: with Wayland alone the window is 567 x 375 with the frame Qt draws (${last##*; })"

# Wayland with X11 beside it: the window is an X11 one, at its stored place.
xsession_start openbox "$work" || fail "no X display with openbox"
WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland "$binary" >"$work/with-x11.log" 2>&1 &
app=$!
window="$(xsession_wait_for_window Form1)"
[ -n "$window" ] || fail "no X11 window named Form1 while Wayland is there too"
for _ in $(seq 100); do xprop -id "$window" _NET_FRAME_EXTENTS | grep -q ' = ' && break; sleep 0.05; done
read -r left top _ < <(outer_bounds "$window")
[ "$left,$top" = "532,374" ] || fail "the X11 window's frame is at $left,$top"
ends_on_sigterm "Wayland with X11"
echo "ok: with X11 beside Wayland the window opens on X11 at 532,374"
