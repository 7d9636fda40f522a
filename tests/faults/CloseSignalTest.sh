#!/usr/bin/env bash
# SIGTERM and SIGINT close the program the normal way, promptly, with exit code 128 + the signal's
# number, and nothing leaked (a sanitizer report would change the exit code).
source "$(dirname "$0")/xvfb.sh"
binary="$1"
start_xvfb

for signal in TERM INT; do
  # As from a terminal: SIGINT not ignored, though this script starts the program in the background.
  env --default-signal=INT timeout 20 "$binary" &
  program=$!
  [ -n "$(xsession_wait_for_window Form1)" ] || { echo "no window"; exit 1; }
  sleep 1
  start=$(date +%s%N)
  kill -"$signal" "$(pgrep -P "$program")"
  set +e
  wait "$program"
  status=$?
  set -e
  elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  expected=$(( 128 + $(kill -l "$signal") ))
  [ "$status" -eq "$expected" ] || { echo "SIG$signal: exit code $status, expected $expected"; exit 1; }
  echo "SIG$signal: closed after $elapsed_ms ms, exit code $status"
done
