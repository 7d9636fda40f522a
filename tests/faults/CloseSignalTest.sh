#!/usr/bin/env bash
# SIGTERM and SIGINT close the program the normal way, promptly, with exit code 128 + the signal's
# number, and nothing leaked (a sanitizer report would change the exit code).
source "$(dirname "$0")/../support/harness.sh" || exit 1
binary="$1"
xsession_start none "$work" || fail "no display"

for signal in TERM INT; do
  # As from a terminal: SIGINT not ignored, though this script starts the program in the background.
  env --default-signal=INT timeout 20 "$binary" 2>"$work/satovi.log" &
  app=$!
  [ -n "$(xsession_wait_for_window Form1)" ] || fail "no window"
  sleep 1
  start=$(date +%s%N)
  kill -"$signal" "$(pgrep -P "$app")"
  wait "$app"
  status=$?
  app=""
  elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  expected=$(( 128 + $(kill -l "$signal") ))
  [ "$status" -eq "$expected" ] || fail "SIG$signal: exit code $status, expected $expected"
  echo "SIG$signal: closed after $elapsed_ms ms, exit code $status"
done
