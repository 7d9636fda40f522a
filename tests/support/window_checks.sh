# Sourced with the harnesses (harness.sh for the Linux build, wine_harness.sh for the Windows build)
# by the scripts that look at the program's window: checks that hold for either build on the X session.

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
