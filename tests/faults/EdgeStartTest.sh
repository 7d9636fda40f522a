#!/usr/bin/env bash
# Starts at the edges of the machine, each through the real program under a virtual display with
# openbox: address-space limits swept over the start-up's own size, no thread to be had, screen
# densities far outside any screen's or no number at all, a Qt platform without a screen, a screen
# the X server lacks, an X server and a Wayland compositor that take the connection and never
# answer, every output off, standard error a pipe nobody reads, standard input, output or error
# closed while something writes a line at the start, and the signals that end it. Each ends within
# seconds in a window or in exit code 1 with a sentence on standard error; never a hang, an abort
# or a crash.
#   EdgeStartTest.sh BINARY [--no-address-space-limits]  (the latter for a sanitizer's build, which
#   reserves far more address space than any limit near the start-up's size)
source "$(dirname "$0")/../support/harness.sh" || exit 1
binary="$1"
address_space_limits=1
[ "${2:-}" = --no-address-space-limits ] && address_space_limits=0
xsession_start openbox "$work" || fail "no display with openbox"
err="$work/stderr.log"
# The rows run as nobody need to reach their folders in here.
chmod 711 "$work"

# Every run gets a private home and font cache: fontconfig run as root under a memory limit can
# write empty caches into the system's folder.
private_home "$work/private" || fail "no private home"
private_fonts "$work/fonts" || fail "no private font cache"
chmod -R a+rX "$work/fonts"
# The home and run-time folder of the runs as another user, who must own them.
nobody_dirs="HOME=$work/nobody XDG_CONFIG_HOME=$work/nobody/.config XDG_DATA_HOME=$work/nobody/.local/share"
nobody_dirs+=" XDG_STATE_HOME=$work/nobody/.local/state XDG_CACHE_HOME=$work/nobody/.cache XDG_RUNTIME_DIR=$work/nobody/runtime"
as_nobody=""
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  mkdir -p "$work/nobody/runtime" && chmod 700 "$work/nobody/runtime" && chown -R nobody "$work/nobody"
  # A limit on processes binds a user other than root; nobody has no other process here.
  as_nobody="setpriv --reuid=nobody --regid=$(id -gn nobody) --clear-groups"
  # nobody runs a copy of the binary in here: the build may lie in a folder only its owner can
  # enter (a clone in a mktemp -d folder is one).
  mkdir -p "$work/bin" && install -m 755 "$binary" "$work/bin/" || fail "no copy of the binary for nobody"
  nobody_binary="$work/bin/$(basename "$binary")"
fi

# A stderr that is a pipe with no reader: the fifo opened for reading and writing, then its
# reading end closed.
mkfifo "$work/closed"
exec 5<>"$work/closed" 6>"$work/closed" 5<&-

# The size the program says it needs to start under an address-space limit: the first limit at
# which it gets as far as saying so (below its size at main() the loader itself fails).
need_mib=0
for ((mib = 48; address_space_limits && mib <= 256 && need_mib == 0; mib += 8)); do
  need_mib="$(timeout 10 prlimit --as=$((mib << 20)) "$binary" 2>&1 | sed -n 's/.*it needs about \([0-9]*\) MiB.*/\1/p')"
  need_mib="${need_mib:-0}"
done
[ "$need_mib" -gt 0 ] || [ "$address_space_limits" = 0 ] ||
  fail "no sentence on the address space needed under any limit up to 256 MiB"
dead_screen="${DISPLAY%.*}.5"
# A session bus that takes connections and never answers them.
python3 -c 'import socket, sys, time
bus = socket.socket(socket.AF_UNIX)
bus.bind(sys.argv[1])
bus.listen(8)
print(flush=True)
held = []
while True: held.append(bus.accept()[0])' "$work/hung-bus" >"$work/hung-bus.ready" &
hung_bus=$!
# An X server and a Wayland compositor that were started and then stopped (SIGSTOP): they take
# connections and never answer them.
stopped_x="" stopped_wayland="" silent_sockets=""
extra_cleanup() {
  kill "$hung_bus" "$silent_sockets" 2>/dev/null
  for stopped in $stopped_x $stopped_wayland; do kill -CONT "$stopped" && kill "$stopped"; done 2>/dev/null
}
wait_for 10 test -s "$work/hung-bus.ready" || fail "no session bus that hangs"
exec 7< <(exec Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp 2>"$work/stopped-xvfb.log" & echo "$!")
read -r -t 20 stopped_x <&7 && read -r -t 20 stopped_display <&7 || fail "no X server to stop"
exec 7<&-
kill -STOP "$stopped_x"
weston --backend=headless-backend.so --socket="$work/stopped-wayland" --idle-time=0 >"$work/stopped-weston.log" 2>&1 &
stopped_wayland=$!
wait_for 20 test -S "$work/stopped-wayland" || fail "no Wayland compositor to stop"
kill -STOP "$stopped_wayland"
# A socket that takes connections and says nothing, at a free X display number (abstract, where xcb
# looks first) and as a Wayland display.
python3 -c 'import select, socket, sys
x = socket.socket(socket.AF_UNIX)
for number in range(731, 2000):
    try:
        x.bind("\0/tmp/.X11-unix/X%d" % number)
        break
    except OSError:
        pass
wayland = socket.socket(socket.AF_UNIX)
wayland.bind(sys.argv[1])
for listening in (x, wayland):
    listening.listen(8)
print(number, flush=True)
held = []
while True:
    for ready in select.select([x, wayland], [], [])[0]:
        held.append(ready.accept()[0])' "$work/silent-wayland" >"$work/silent.ready" &
silent_sockets=$!
wait_for 10 test -s "$work/silent.ready" || fail "no silent sockets"
silent_display=":$(cat "$work/silent.ready")"
# No font at all, for a start that says so.
no_fonts="$(private_fonts "$work/no-fonts" none && echo "$FONTCONFIG_FILE")" || fail "no empty font configuration"

# what | environment | run under | end: exit code, or "window SIGNAL CODE" (the window opens, and
# the signal ends the program with the code), or "stuck SIGNAL CODE" (with or without a window
# after 3 s, the signal ends it so) | what standard error says ("closed": it is a pipe that nobody
# reads) | a check of the window
rows=()
for ((mib = need_mib - 32; address_space_limits && mib < need_mib; mib += 4)); do
  rows+=("address space $mib MiB | | prlimit --as=$((mib << 20)) | 1 | cannot start in $mib MiB of address space (ulimit -v): it needs about $need_mib MiB |")
done
for ((mib = need_mib; address_space_limits && mib <= need_mib + 16; mib += 4)); do
  rows+=("address space $mib MiB | | prlimit --as=$((mib << 20)) | window TERM 143 | |")
done
rows+=(
  "threads' stacks too large for the limit | | prlimit --stack=$((512 << 20)) --as=$(((need_mib + 16) << 20)) | 1 | the system refused a new thread |"
  "no thread at all (ulimit -u 1)     | $nobody_dirs | $as_nobody prlimit --nproc=1 | 1 | the system refused a new thread (Resource temporarily unavailable) |"
  "one thread (ulimit -u 2)           | $nobody_dirs | $as_nobody prlimit --nproc=2 | 1 | the system refused a new thread (Resource temporarily unavailable) |"
  "Xft.dpi 48                         | | dpi=48   | window TERM 143 | | remember 48"
  "Xft.dpi 1                          | | dpi=1    | window TERM 143 | the screen's density of 1 dpi (Xft.dpi) is outside 48 to 480 dpi | same as 48"
  "Xft.dpi 480                        | | dpi=480  | window TERM 143 | | remember 480"
  "Xft.dpi 960                        | | dpi=960  | window TERM 143 | the screen's density of 960 dpi (Xft.dpi) is outside 48 to 480 dpi | same as 480"
  "Xft.dpi 4800                       | | dpi=4800 | window TERM 143 | the screen's density of 4800 dpi (Xft.dpi) | same as 480"
  "Xft.dpi 0                          | | dpi=0    | window TERM 143 | the screen's density of 0 dpi (Xft.dpi) is outside 48 to 480 dpi; scaled as for 48 dpi | same as 48"
  "Xft.dpi -96                        | | dpi=-96  | window TERM 143 | the screen's density of -96 dpi (Xft.dpi) is outside | same as 48"
  "Xft.dpi abc                        | | dpi=abc  | window TERM 143 | the screen's density of 0 dpi (\"abc\") (Xft.dpi) is outside | same as 48"
  "QT_QPA_PLATFORM=linuxfb, no framebuffer | QT_QPA_PLATFORM=linuxfb:fb=$work/no-fb | | 1 | cannot start on the Qt platform \"linuxfb:fb=$work/no-fb\" (QT_QPA_PLATFORM): it has no screen |"
  "DISPLAY=$dead_screen               | DISPLAY=$dead_screen | | 1 | cannot open the X display \"$dead_screen\" (DISPLAY): the X server there has no screen 5 |"
  "an X server stopped (SIGSTOP)      | DISPLAY=:$stopped_display | | 1 | cannot open the X display \":$stopped_display\" (DISPLAY): the X server there did not answer within 5 seconds |"
  "an X socket that never answers     | DISPLAY=$silent_display | | 1 | cannot open the X display \"$silent_display\" (DISPLAY): the X server there did not answer within 5 seconds |"
  "a Wayland compositor stopped       | -u DISPLAY WAYLAND_DISPLAY=$work/stopped-wayland | | 1 | the compositor at $work/stopped-wayland did not answer within 5 seconds |"
  "a Wayland socket that never answers | -u DISPLAY WAYLAND_DISPLAY=$work/silent-wayland | | 1 | the compositor at $work/silent-wayland did not answer within 5 seconds |"
  "stderr a pipe nobody reads, an argument ignored | | closed-stderr | window TERM 143 | closed |"
  "a session bus that never answers   | DBUS_SESSION_BUS_ADDRESS=unix:path=$work/hung-bus | | stuck TERM 143 | |"
  "SIGHUP                             | | | window HUP 129 | | remember 96"
  "SIGQUIT                            | | | window QUIT 131 | |"
)
# A standard descriptor closed by the starter, while the start writes a line to standard error: the
# line must go to no file that the program opened in its place (the X connection above all).
triggers=(
  "Xft.dpi 1             | | dpi=1    | the screen's density of 1 dpi (Xft.dpi)"
  "Xft.dpi 4800          | | dpi=4800 | the screen's density of 4800 dpi (Xft.dpi)"
  "no usable font        | FONTCONFIG_FILE=$no_fonts | | no font found for the texts"
  "XDG_RUNTIME_DIR unset | -u XDG_RUNTIME_DIR | | XDG_RUNTIME_DIR not set"
)
for closed in "stdin 0<&-:close=0" "stdout 1>&-:close=1" "stderr 2>&-:close=2"; do
  for trigger in "${triggers[@]}"; do
    IFS='|' read -r cause environment under line <<<"$trigger"
    # With standard error closed, what it would say cannot be read.
    [ "${closed#*:}" = close=2 ] && line=""
    rows+=("${closed%:*}, $(echo $cause) | $environment | ${closed#*:} $under | window TERM 143 | $line |")
  done
done
rows+=("every output off at the start     | | output-off | window TERM 143 | | same as 96")

# A small mode for the output that comes on again.
small_mode=400x300
xrandr --newmode "$small_mode" 10 400 410 420 430 300 310 320 330 && xrandr --addmode screen "$small_mode" ||
  fail "no output mode $small_mode"

failures=0
ulimit -c 0  # SIGQUIT dumps no core here
declare -A remembered
# Outer size "width height" of the program's window, and whether it fits the work area.
window_size() { outer_bounds "$1" | awk '{print $3, $4}'; }
fits_work_area() {
  local size area
  read -r -a size <<<"$(window_size "$1")"
  read -r -a area < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
  [ "${size[0]}" -le "${area[2]}" ] && [ "${size[1]}" -le "${area[3]}" ]
}
for row in "${rows[@]}"; do
  IFS='|' read -r what environment under end says check <<<"$row"
  what="$(echo $what)" end="$(echo $end)" check="$(echo $check)"
  says="${says#"${says%%[![:space:]]*}"}" says="${says%"${says##*[![:space:]]}"}"
  read -r -a environment <<<"$environment"
  read -r -a under <<<"$under"
  if [[ "${under[*]}" == *--as=* ]] && [ "$address_space_limits" = 0 ]; then
    echo "skipped $what: no address-space limit in this build"
    continue
  fi
  if [[ "$what" == *"ulimit -u"* ]] && [ -z "$as_nobody" ]; then
    echo "skipped $what: a limit on processes binds only a user other than root, and this is not root"
    continue
  fi
  xprop -root -remove RESOURCE_MANAGER
  # The words of the run-under column that set the scene; the rest is a command to run it under.
  close="" output_off=0 pipe_stderr=0 command=()
  for word in "${under[@]}"; do
    case "$word" in
      dpi=*) xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	${word#dpi=}" ;;
      close=*) close="${word#close=}" ;;
      output-off) output_off=1 ;;
      closed-stderr) pipe_stderr=1 ;;
      *) command+=("$word") ;;
    esac
  done
  under=("${command[@]}")
  [ "$output_off" = 1 ] && { xrandr --output screen --off >/dev/null 2>&1; xrandr | grep -q '^screen connected [0-9]' && fail "the output stays on"; }
  : >"$err"
  # As from a terminal: SIGINT and SIGQUIT not ignored, though the run is started in the background.
  row_binary="$binary"
  [[ -n "$as_nobody" && "${under[*]}" == *"$as_nobody"* ]] && row_binary="$nobody_binary"
  run=(env --default-signal=INT,QUIT "${environment[@]}" "${under[@]}" "$row_binary")
  if [ "$pipe_stderr" = 1 ]; then
    "${run[@]}" ignored-argument 2>&6 &
  elif [ "$close" = 0 ]; then
    "${run[@]}" 0<&- 2>"$err" &
  elif [ "$close" = 1 ]; then
    "${run[@]}" 1>&- 2>"$err" &
  elif [ "$close" = 2 ]; then
    "${run[@]}" 2>&- &
  else
    "${run[@]}" 2>"$err" &
  fi
  app=$!
  # A window of this process, or its end, within 10 s (3 s where it may be stuck).
  window=""
  deadline=$((SECONDS + 10))
  [ "${end%% *}" = stuck ] && deadline=$((SECONDS + 3))
  while [ $SECONDS -lt $deadline ] && kill -0 "$app" 2>/dev/null; do
    window="$(xdotool search --all --onlyvisible --pid "$app" --name '^Form1$' 2>/dev/null | head -n 1)"
    [ -n "$window" ] && break
    sleep 0.1
  done
  result="" problem=""
  if [ -n "$window" ]; then
    read -r _ signal code <<<"$end"
    [ "${end%% *}" = window ] || [ "${end%% *}" = stuck ] || problem="a window, expected exit code $end"
    wait_for_frame "$window"
    size="$(window_size "$window")"
    rss_kib=$(awk '/^VmRSS:/{print $2}' "/proc/$app/status")
    if [ "$output_off" = 1 ]; then
      # An output that comes on, smaller than the window: the window is fitted into it.
      xrandr --output screen --mode "$small_mode" || fail "no output mode $small_mode"
      wait_for 5 fits_work_area "$window" ||
        problem="the window ($(window_size "$window")) is larger than the work area of a $small_mode screen that came on"
      fitted="$(window_size "$window")"
      xrandr --output screen --auto
      wait_for 5 fits_work_area "$window"
    fi
    fits_work_area "$window" || problem="the window ($size) is larger than the work area"
    [ "${rss_kib:-0}" -le $((200 * 1024)) ] || problem="$rss_kib KiB of memory"
    case "$check" in
      remember*) remembered[${check#remember }]="$size" ;;
      same\ as*) [ "$size" = "${remembered[${check#same as }]:-}" ] ||
        problem="the window is $size, not ${remembered[${check#same as }]:-?} as at ${check#same as } dpi" ;;
    esac
    start=$(date +%s%N)
    kill -"${signal:-TERM}" "$app"
    # Its stderr aside: the shell notes there the signal that ended the program.
    { for _ in $(seq 250); do kill -0 "$app" || break; sleep 0.02; done; } 2>/dev/null
    kill -0 "$app" 2>/dev/null && { kill -KILL "$app"; problem="still running 5 s after SIG$signal"; }
    wait "$app" 2>/dev/null
    status=$?
    [ -z "$problem" ] && [ "$status" -ne "${code:-143}" ] && problem="exit code $status after SIG$signal, expected $code"
    [ -z "$problem" ] && [ -n "$says" ] && [ "$says" != closed ] && ! grep -qF -- "$says" "$err" &&
      problem="standard error does not say \"$says\""
    [ "$output_off" = 1 ] && result="at the start " && size="$size, on a $small_mode output $fitted"
    result="${result}window $size, SIG$signal: exit code $status after $(( ($(date +%s%N) - start) / 1000000 )) ms"
  elif kill -0 "$app" 2>/dev/null && [ "${end%% *}" = stuck ]; then
    read -r _ signal code <<<"$end"
    kill -"$signal" "$app"
    { for _ in $(seq 100); do kill -0 "$app" || break; sleep 0.02; done; } 2>/dev/null
    kill -0 "$app" 2>/dev/null && { kill -KILL "$app"; problem="still running 2 s after SIG$signal"; }
    wait "$app" 2>/dev/null
    status=$?
    [ -z "$problem" ] && [ "$status" -ne "$code" ] && problem="exit code $status after SIG$signal, expected $code"
    result="no window after 3 s, SIG$signal: exit code $status"
  elif kill -0 "$app" 2>/dev/null; then
    kill -KILL "$app"
    wait "$app"
    problem="no window and no end within 10 s"
  else
    wait "$app"
    status=$?
    result="exit code $status"
    if [ "${end%% *}" = window ] || [ "$status" -ne "$end" ]; then
      problem="exit code $status, expected $end"
    elif [ -n "$says" ] && ! grep -qF -- "$says" "$err"; then
      problem="standard error does not say \"$says\""
    fi
  fi
  app=""
  [ "$output_off" = 1 ] && xrandr --output screen --auto
  sentence="$(grep -v -e '^QStandardPaths' -e '^qt\.' "$err" | tail -n 1)"
  if [ -n "$problem" ]; then
    echo "FAIL $what: $problem; stderr:"
    sed 's/^/    /' "$err"
    failures=$((failures + 1))
  else
    echo "$what: $result${sentence:+; $sentence}"
  fi
done
exec 6>&-
xprop -root -remove RESOURCE_MANAGER
# The runs left the system's fonts as they were.
system_fonts_intact || fail "the system's fontconfig no longer lists DejaVu Sans after the runs"
[ "$failures" -eq 0 ]
