#!/usr/bin/env bash
# The form's outer bounds are those of its window on the screen in every state that openbox gives
# it: full screen, maximised, undecorated, with a new theme of other frame widths, and when the
# window manager answers late. A shaded window keeps its bounds, as a minimised one does.
#   states_test.sh BOUNDS_REPORTER (the program, printing its bounds whenever they change)
binary="$1"
source "$(dirname "$0")/../support/harness.sh" || exit 1

# A configuration of openbox's own that the test changes: a key that toggles the decoration, and
# later another theme.
sed 's|<keyboard>|<keyboard><keybind key="W-F9"><action name="ToggleDecorations"/></keybind>|' \
  /etc/xdg/openbox/rc.xml >"$work/rc.xml"
xsession_start openbox "$work" --config-file "$work/rc.xml" || fail "no display with openbox"
xsession_prepare_keys || fail "openbox does not frame a window after the first key"

screen_bounds() { outer_bounds "$window"; }
reported_bounds() { tail -n 1 "$work/program.log" | awk '{print $2, $3, $4, $5}'; }
# expect WHAT BOUNDS: within 5 s the screen shows BOUNDS and the form reports them.
expect() {
  local deadline=$((SECONDS + 5)) on_screen reported
  while :; do
    on_screen="$(screen_bounds)"
    reported="$(reported_bounds)"
    [ "$on_screen" = "$2" ] && [ "$reported" = "$2" ] && break
    [ $SECONDS -ge $deadline ] && fail "$1: the screen shows $on_screen, the form reports $reported, expected $2"
    sleep 0.1
  done
  echo "ok: $1: $2"
}
start() {
  "$binary" >"$work/program.log" 2>"$work/program-errors.log" &
  app=$!
  window="$(xsession_wait_for_window Form1)"
  [ -n "$window" ] || fail "no window named Form1"
}
stop() {
  kill "$app"
  wait "$app"
  app=""
}

stored="532 374 567 375"
start
expect "opened" "$stored"
wmctrl -i -r "$window" -b add,fullscreen
expect "full screen" "0 0 1280 1024"
wmctrl -i -r "$window" -b remove,fullscreen
expect "full screen left" "$stored"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
# The height left by openbox's own margins is read off the screen once the maximised width shows:
# right after the request the window may still have its old size.
deadline=$((SECONDS + 5))
while read -r _ _ max_width max_height < <(screen_bounds); [ "$max_width" -ne 1280 ]; do
  [ $SECONDS -lt $deadline ] || fail "maximised to a width of $max_width"
  sleep 0.1
done
expect "maximised" "0 0 1280 $max_height"
wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
expect "maximised left" "$stored"
wmctrl -i -r "$window" -b add,shaded
sleep 0.5
[ "$(reported_bounds)" = "$stored" ] || fail "shaded, the form reports $(reported_bounds)"
wmctrl -i -r "$window" -b remove,shaded
echo "ok: shaded, the form keeps $stored"

# Without decoration only a border is left, if any.
xdotool key super+F9
wait_for_change() {  # until the screen shows other bounds than the stored ones
  local deadline=$((SECONDS + 5))
  while [ "$(screen_bounds)" = "$stored" ]; do
    [ $SECONDS -ge $deadline ] && fail "$1: the window did not change"
    sleep 0.1
  done
  sleep 0.2
}
wait_for_change "undecorated"
read -r _ _ _ bare_height < <(screen_bounds)
[ "$bare_height" -lt 360 ] || fail "undecorated, the window is $bare_height high"
expect "undecorated" "$(screen_bounds)"
xdotool key super+F9
expect "decorated again" "$stored"

# Another theme: another frame around the same client area.
sed -i '0,/<name>Clearlooks<\/name>/s//<name>Syscrash<\/name>/' "$work/rc.xml"
openbox --reconfigure
wait_for_change "another theme"
expect "another theme" "$(screen_bounds)"
stop

# A window manager that answers the frame request late: the window first opens without knowing its
# frame, then fits itself into its outer bounds once the frame is there.
sed -i '0,/<name>Syscrash<\/name>/s//<name>Clearlooks<\/name>/' "$work/rc.xml"
openbox --reconfigure
sleep 0.5
kill -STOP "$xsession_wm_pid"
"$binary" >"$work/program.log" 2>"$work/program-errors.log" &
app=$!
sleep 1.5
kill -CONT "$xsession_wm_pid"
window="$(xsession_wait_for_window Form1)"
[ -n "$window" ] || fail "no window named Form1 after a late window manager"
expect "opened under a late window manager" "$stored"
stop
echo "1 passed, 0 failed"
