#!/usr/bin/env bash
# A storm of error boxes under an address-space limit a little above the program's start-up size
# (prlimit --as, the limit that ulimit -v sets): boxes open while memory allows, then each further error is
# written to standard error instead, and the program goes on, neither crashing in Qt nor aborting;
# a close request still ends it with exit code 0. Short of memory, fontconfig may write an empty
# cache; the run has a home and a font cache of its own, and afterwards the system's fonts must
# still be found.
#   MemoryLimitTest.sh STORM_BINARY (a twin that runs out of timers within a second)
source "$(dirname "$0")/../support/harness.sh" || exit 1
storm="$1"
title="$(basename "$storm")"
private_home "$work" || fail "no private home"
private_fonts "$work/fonts" || fail "no private font cache"
xsession_start openbox "$work" || fail "no display with openbox"
log="$work/satovi.log"
fallback="$title: Not enough timers available. (no error box could be shown)"
boxes() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | wc -l; }

# The limit is set on the running program, a little above the address space it takes once its
# window is up: the same limit as one set at its start, but measured on the process it applies to.
timeout 60 "$storm" 2>"$log" &
program=$!
form="$(xsession_wait_for_window Form1)"
[ -n "$form" ] || { echo "no window"; cat "$log"; exit 1; }
size_kib=$(awk '/^VmSize:/{print $2}' "/proc/$(pgrep -P "$program")/status")
limit_kib=$((size_kib + 6 * 1024))
prlimit --pid "$(pgrep -P "$program")" --as=$((limit_kib * 1024)) || { echo "prlimit failed"; exit 1; }
for _ in $(seq 300); do
  grep -qF "$fallback" "$log" && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
sleep 2  # the storm goes on at the limit
if ! kill -0 "$program" 2>/dev/null; then
  wait "$program"
  echo "ended with exit code $? at the limit of $limit_kib KiB (size $size_kib KiB when the window was up)"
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
system_fonts_intact || fail "the system's fontconfig no longer lists DejaVu Sans after the run"
echo "size $size_kib KiB when the window was up, limit $limit_kib KiB: $open boxes open, $written errors written to standard error, closed with exit code 0"
