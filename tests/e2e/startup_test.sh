#!/usr/bin/env bash
# The desktop entry's StartupNotify=true holds: started by a launcher that waits for startup
# notification, satovi ends the launch as its window comes up. Without that, a desktop would show
# a busy cursor and a pending task for the program until it gave up.
#   startup_test.sh LAUNCHER BINARY
set -uo pipefail
launcher="$1"
binary="$2"
source "$(dirname "$0")/../support/harness.sh" || exit 1

xsession_start openbox "$work" || fail "no display with openbox"
"$launcher" 20 "$binary" >"$work/launcher.log" 2>"$work/satovi.log" &
launcher_pid=$!
wait_for 5 test -s "$work/launcher.log" || fail "the launcher did not start the program"
app="$(head -n 1 "$work/launcher.log")"
wait "$launcher_pid" || fail "satovi did not end its launch"
cat "$work/launcher.log"
# The launch ends as the window is mapped, not before it is made.
wait_for 2 xdotool search --onlyvisible --name '^Form1$' || fail "the launch ended, and no window named Form1 is shown"
echo "ok: satovi ends its launch once its window is up"

kill -TERM "$app"
wait_for 5 sh -c "! kill -0 $app" || fail "satovi did not end after SIGTERM"
app=""
