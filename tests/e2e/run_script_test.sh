#!/usr/bin/env bash
# The README's first command on a machine without a display: scripts/run.sh shows its build (the
# program and its manual page), starts a virtual display of its own, and its first screenshot shows
# the window. Then each way of stopping it: Ctrl+C in its terminal (SIGINT to its process group),
# SIGINT, SIGTERM and SIGHUP to its process id alone. Each ends the program the normal way with
# 128 + the signal's number and leaves nothing running that run.sh started, nor the runtime folder
# it made for want of XDG_RUNTIME_DIR.
#   run_script_test.sh BUILD_DIR
set -uo pipefail
build="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
run=""
started=""
cleanup() {
  [ -n "$run" ] && kill -KILL -- -"$run" 2>/dev/null
  # What a failed stop left, the display among it, which runs in a session of its own.
  [ -n "$started" ] && kill -KILL $started 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- run.sh"; cat "$work/run.log"
  exit 1
}

# Every process below the given one, itself left out.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# how it is stopped | the signal | sent to | exit code
stops=(
  "Ctrl+C  | INT  | group | 130"
  "SIGINT  | INT  | pid   | 130"
  "SIGTERM | TERM | pid   | 143"
  "SIGHUP  | HUP  | pid   | 129"
)
first=1
for row in "${stops[@]}"; do
  IFS='|' read -r how signal target expected <<<"$row"
  how="$(echo $how)" signal="$(echo $signal)" target="$(echo $target)" expected="$(echo $expected)"
  rm -rf "$work/shots"

  # As from a terminal: a session of its own, SIGINT not ignored, no display.
  # Its temporary files where this test can see them.
  rm -rf "$work/tmp" && mkdir "$work/tmp"
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" SATOVI_BUILD_DIR="$build" \
    SATOVI_SCREENSHOT_DIR="$work/shots" env --default-signal=INT setsid bash "$root/scripts/run.sh" >"$work/run.log" 2>&1 &
  run=$!
  deadline=$((SECONDS + 60))
  until [ -f "$work/shots/satovi.png" ]; do
    [ $SECONDS -ge $deadline ] && fail "no screenshot after 60 s"
    kill -0 "$run" 2>/dev/null || fail "run.sh ended before its first screenshot"
    sleep 0.1
  done
  display="$(sed -n 's/.*virtual display \(:[0-9]*\).*/\1/p' "$work/run.log")"
  [ -n "$display" ] || fail "run.sh does not say which display it started"
  # Processes by their ids: the display number itself may be taken again at once by another
  # display on the machine.
  started="$(descendants "$run")"
  for program in Xvfb openbox satovi; do
    [ "$(ps -o comm= -p "$(echo $started | tr ' ' ,)" | grep -cx "$program")" -eq 1 ] ||
      fail "run.sh did not start one $program: $(ps -o pid=,comm= -p "$(echo $started | tr ' ' ,)")"
  done

  if [ "$first" = 1 ]; then
    first=0
    grep -q '^\[100%\] Built target satovi' "$work/run.log" || fail "run.sh does not show the build's progress"
    grep -q 'Built target satovi_docs$' "$work/run.log" && [ -f "$build/docs/man/satovi.1.gz" ] ||
      fail "run.sh does not build the manual page that the README opens from the build"
    # The first screenshot shows the window at its place: hardly a dark pixel inside, only dark
    # ones around it (the bare root window of the virtual display is black).
    cp "$work/shots/satovi.png" "$work/first.png"
    dark_share() { convert "$work/first.png" -crop "$1" +repage -colorspace gray -threshold 5% -negate -format "%[fx:mean]" info:; }
    inside="$(dark_share 567x375+532+374)"
    outside="$(dark_share 500x350+0+0)"
    awk -v i="$inside" -v o="$outside" 'BEGIN { exit !(i < 0.05 && o > 0.99) }' ||
      fail "the first screenshot does not show the window (dark share inside $inside, outside $outside)"
    echo "ok: run.sh shows its build, and its first screenshot shows the window on $display"
  fi

  if [ "$target" = group ]; then kill -"$signal" -- -"$run"; else kill -"$signal" "$run"; fi
  deadline=$((SECONDS + 20))
  while kill -0 "$run" 2>/dev/null && [[ "$(ps -o stat= -p "$run")" != Z* ]]; do
    [ $SECONDS -ge $deadline ] && fail "$how: run.sh still runs 20 s later"
    sleep 0.1
  done
  wait "$run"
  status=$?
  run=""
  [ "$status" -eq "$expected" ] || fail "$how: exit code $status, expected $expected"
  # The display's server and window manager are ended by run.sh on its way out; the rest ends first.
  deadline=$((SECONDS + 5))
  for pid in $started; do
    while kill -0 "$pid" 2>/dev/null; do
      [ $SECONDS -ge $deadline ] && fail "$how: $(ps -o comm= -p "$pid") ($pid), started by run.sh, still runs"
      sleep 0.1
    done
  done
  started=""
  [ -z "$(ls -A "$work/tmp")" ] || fail "$how: run.sh left $(ls -A "$work/tmp") behind"
  echo "ok: $how ends run.sh with $expected, and nothing it started still runs nor is left behind"
done
