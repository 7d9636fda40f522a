#!/usr/bin/env bash
# For a reader's orientation, not a benchmark of Windows: the processor time that a run of satovi
# costs under Wine (the program and every Wine process of its prefix) beside the Linux build, each
# in a real window on Xvfb with openbox, one after the other in one run, and the status line's
# count each reached.
#   bench/wine_cpu.sh [SECONDS] [LINUX_BINARY] [WINDOWS_EXE]   (60 s, build/satovi, build-windows/satovi.exe)
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tests/win32/wine_harness.sh" || exit 1
seconds="${1:-60}"
linux="${2:-$root/build/satovi}"
windows="${3:-$root/build-windows/satovi.exe}"
reader="$(dirname "$windows")/tests/win32/accessible_tree_reader.exe"
tick=$(getconf CLK_TCK)

# The processor time, in ms, of the given processes so far (user and system).
cpu_ms() {
  local total=0 pid fields
  for pid in "$@"; do
    fields="$(sed 's/^.*) //' "/proc/$pid/stat" 2>/dev/null)" || continue
    set -- $fields
    total=$((total + ${12} + ${13}))
  done
  echo $((total * 1000 / tick))
}
# The processes of this Wine prefix: the program, wineserver, and Wine's services.
prefix_pids() {
  local dir
  for dir in /proc/[0-9]*; do
    { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "${dir#/proc/}"
  done
}

wine_prepare
xsession_start openbox "$work" || fail "no display with openbox"

QT_QPA_PLATFORM=xcb "$linux" >"$work/linux.log" 2>&1 &
app=$!
xsession_wait_for_window Form1 >/dev/null || fail "the Linux build opened no window"
sleep "$seconds"
linux_ms="$(cpu_ms "$app")"
kill "$app"
wait "$app" 2>/dev/null
app=""

"$wine" "$windows" >"$work/windows.log" 2>&1 &
app=$!
form="$(xsession_wait_for_window Form1)" || fail "the Windows build opened no window"
before_ms="$(cpu_ms $(prefix_pids))"  # what Wine's start took, left out
sleep "$seconds"
status=""
[ -x "$reader" ] && status="$("$wine" "$reader" --status 2>/dev/null | tr -d '\r')"
windows_ms=$(( $(cpu_ms $(prefix_pids)) - before_ms ))
program_ms="$(cpu_ms "$app")"
wmctrl -i -c "$form"
wait "$app"
app=""
echo "Linux build:   ${linux_ms} ms of processor time in ${seconds} s"
echo "under Wine:    ${windows_ms} ms in ${seconds} s (the program itself ${program_ms} ms from its start), status: ${status:-not read}"
