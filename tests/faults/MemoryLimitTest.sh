#!/usr/bin/env bash
# A storm of error boxes under an address-space limit a little above the program's start-up size
# (prlimit --as, as ulimit -v sets it): boxes open while memory allows, then each further error is
# written to standard error instead, and the program goes on, neither crashing in Qt nor aborting;
# a close request still ends it with exit code 0.
#   MemoryLimitTest.sh STORM_BINARY (a twin that runs out of timers within a second)
source "$(dirname "$0")/xvfb.sh"
storm="$1"
title="$(basename "$storm")"
start_xvfb openbox
set +e  # every exit code is looked at
log="$(mktemp)"
trap 'stop_xvfb; rm -f "$log"' EXIT
fallback="$title: Not enough timers available. (no error box could be shown)"
boxes() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | wc -l; }

# The size of the address space once the window is up, before the first refused timer.
"$storm" 2>/dev/null &
program=$!
[ -n "$(xsession_wait_for_window Form1)" ] || { echo "no window"; exit 1; }
startup_kib=$(awk '/^VmSize:/{print $2}' "/proc/$program/status")
kill -TERM "$program"
wait "$program"

# Room for a few boxes above that.
limit_kib=$((startup_kib + 10 * 1024))
prlimit --as=$((limit_kib * 1024)) timeout 60 "$storm" 2>"$log" &
program=$!
form="$(xsession_wait_for_window Form1)"
[ -n "$form" ] || { echo "no window under a limit of $limit_kib KiB"; cat "$log"; exit 1; }
for _ in $(seq 300); do
  grep -qF "$fallback" "$log" && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
sleep 2  # the storm goes on at the limit
if ! kill -0 "$program" 2>/dev/null; then
  wait "$program"
  echo "ended with exit code $? at the limit of $limit_kib KiB (start-up $startup_kib KiB)"
  grep -v "$fallback" "$log" | tail -n 20
  exit 1
fi
open="$(boxes)"
written="$(grep -cF "$fallback" "$log")"
[ "$open" -ge 1 ] || { echo "no error box open under a limit of $limit_kib KiB"; exit 1; }
[ "$written" -ge 1 ] || { echo "no error written to standard error; stderr:"; tail -n 20 "$log"; exit 1; }
wmctrl -i -c "$form"
wait "$program"
status=$?
[ "$status" -eq 0 ] || { echo "exit code $status after the close request"; tail -n 20 "$log"; exit 1; }
echo "start-up $startup_kib KiB, limit $limit_kib KiB: $open boxes open, $written errors written to standard error, closed with exit code 0"
