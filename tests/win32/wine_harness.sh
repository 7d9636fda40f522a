# Sourced by the tests that run the Windows build under Wine: the shared harness (a work folder, the
# X session, the program ended on exit), and a Wine prefix of the test's own in the work folder,
# whose wineserver (and only that one) is ended on exit. HOME is private too, so that Wine links
# nothing of the user's into the prefix.
source "$(dirname "${BASH_SOURCE[0]}")/../support/harness.sh" || exit 1
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
# No offer to install Mono or Gecko: a dialog nobody answers.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine="$(command -v wine || echo /usr/lib/wine/wine64)"
extra_cleanup() { wineserver -k >/dev/null 2>&1; }

# wine_prepare [DPI]: makes the prefix before the display is up (so that nothing of it shows on the
# user's display either), at that density (Wine's LogPixels) if one is given.
wine_prepare() {
  (unset DISPLAY WAYLAND_DISPLAY; "$wine" wineboot -i) >"$work/wineboot.log" 2>&1 || fail "wineboot failed"
  if [ -n "${1:-}" ]; then
    (unset DISPLAY WAYLAND_DISPLAY
     "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f) >>"$work/wineboot.log" 2>&1 ||
      fail "LogPixels could not be set"
  fi
  wineserver -w
}

# near VALUE EXPECTED TOLERANCE
near() {
  local d=$(($1 - $2))
  [ "${d#-}" -le "$3" ]
}

# The client area of a window, "left top width height", as Wine maps the Windows client area onto
# the X window.
client_bounds() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print x, y, w, h}'
}

# shot WINDOW GEOMETRY FILE: a part of the window, e.g. 559x290+0+0
shot() { import -window "$1" -crop "$2" +repage "$3"; }
same_shots() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" = 0 ]; }

# closes_on WHAT LIMIT_MS COMMAND...: COMMAND asks the program started last to close; it must end
# with exit code 0 within LIMIT_MS (10 s at most). Sets elapsed_ms, from the request to the end.
closes_on() {
  local what="$1" limit_ms="$2" start status
  shift 2
  start=$(date +%s%N)
  "$@"
  while kill -0 "$app" 2>/dev/null && [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 10000 ]; do sleep 0.005; done
  elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  kill -0 "$app" 2>/dev/null && fail "$what: still running 10 s after the close request"
  wait "$app"
  status=$?
  app=""
  [ "$status" -eq 0 ] || fail "$what: exit code $status after the close request"
  [ "$elapsed_ms" -le "$limit_ms" ] || fail "$what: ended $elapsed_ms ms after the close request, more than $limit_ms"
}
