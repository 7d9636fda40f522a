# Sourced by the screen reader's end-to-end test and by bench/screen_reader.sh: a desktop with a
# real screen reader. Xvfb with openbox, a session bus, an accessibility bus, speech-dispatcher
# whose one voice writes each utterance with the time it was to be spoken, and Orca, everything
# with its settings and state in the work folder. Orca runs in a PID namespace of its own: it
# neither sees nor ends a screen reader the user runs (so no --replace, which ends every Orca of
# the user), and cannot refuse to start because one runs.
#
#   sr_start WORK                  the desktop, the buses and the speech; exports DISPLAY and the rest;
#                                  fails with the reason when Orca could not be kept apart
#   sr_start_orca [mouse-review]   starts Orca, with its mouse review on if asked (it reads what
#                                  lies under the pointer); waits until it says it is on
#   sr_said_since T REGEX SECONDS  waits for an utterance after time T (seconds since the epoch)
#                                  that matches REGEX; prints "time text" of the first
#   sr_now                         the time now, as the utterances give it
#   sr_stop                        ends what sr_start and sr_start_orca started
# The caller sources tests/support/harness.sh first.

sr_dbus_pid="" sr_launcher_pid="" sr_speech_pid="" sr_orca_pid=""
sr_work=""

sr_now() { date +%s.%N; }

sr_start() {
  sr_work="$1"
  own_pids_prefix || { echo "$own_pids_reason" >&2; return 1; }
  private_home "$sr_work" || return 1
  # The desktop's switch lives in the bus launcher's memory, not in any settings on disk.
  export GSETTINGS_BACKEND=memory
  xsession_start openbox "$sr_work" || return 1
  local address
  exec 4< <(exec dbus-daemon --session --nofork --print-address=1 2>"$sr_work/dbus.log")
  sr_dbus_pid=$!
  read -r -t 20 address <&4 || { echo "the session bus did not start" >&2; return 1; }
  exec 4<&-
  export DBUS_SESSION_BUS_ADDRESS="$address"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$sr_work/at-spi.log" 2>&1 &
  sr_launcher_pid=$!

  # Speech: one generic voice whose command notes the time and the text of each utterance.
  local speech="$sr_work/speech"
  mkdir -p "$speech/modules" "$speech/log"
  export SR_SAID="$sr_work/said.txt"
  : >"$SR_SAID"
  cat >"$speech/say.sh" <<'SAY'
#!/bin/sh
printf '%s %s\n' "$(date +%s.%N)" "$1" >>"$SR_SAID"
SAY
  chmod +x "$speech/say.sh"
  cat >"$speech/speechd.conf" <<CONF
LogLevel 3
LogDir "$speech/log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "said" "sd_generic" "said.conf"
DefaultModule said
CONF
  cat >"$speech/modules/said.conf" <<CONF
GenericExecuteSynth "$speech/say.sh \'\$DATA\'"
GenericDelimiters "\n"
GenericMaxChunkLength 10000
AddVoice "en" "male1" "said"
DefaultVoice "said"
CONF
  speech-dispatcher -s -t 0 -C "$speech" -S "$speech/socket" -c unix_socket -L "$speech/log" >"$sr_work/speech.log" 2>&1 &
  sr_speech_pid=$!
  export SPEECHD_ADDRESS="unix_socket:$speech/socket"
  local deadline=$((SECONDS + 20))
  until [ -S "$speech/socket" ]; do
    [ $SECONDS -ge $deadline ] && { echo "speech-dispatcher did not start" >&2; return 1; }
    sleep 0.05
  done
}

sr_start_orca() {
  local since
  since="$(sr_now)"
  if [ "${1:-}" = mouse-review ]; then
    # Orca's settings as its preferences dialog saves them, with one setting changed.
    mkdir -p "$sr_work/orca"
    cat >"$sr_work/orca/user-settings.conf" <<'SETTINGS'
{"general": {"enableMouseReview": true, "firstStart": false},
 "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {}, "keybindings": {}}},
 "pronunciations": {}, "keybindings": {}}
SETTINGS
  fi
  "${own_pids[@]}" orca -d braille -u "$sr_work/orca" --debug-file "$sr_work/orca-debug.txt" >"$sr_work/orca.log" 2>&1 &
  sr_orca_pid=$!
  sr_said_since "$since" 'reader on' 60 >/dev/null
}

sr_said_since() {
  local since="$1" pattern="$2" deadline=$((SECONDS + $3)) line
  while :; do
    line="$(awk -v since="$since" -v pattern="$pattern" '$1 + 0 >= since + 0 && $0 ~ pattern { print; exit }' "$SR_SAID")"
    [ -n "$line" ] && { echo "$line"; return 0; }
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.02
  done
}

sr_stop() {
  local pid i orca
  # unshare passes no signal on: SIGTERM goes to Orca, its child, and a SIGKILL to unshare takes
  # Orca and anything else in its namespace with it.
  [ -n "$sr_orca_pid" ] && orca="$(pgrep -P "$sr_orca_pid")" && kill "$orca" 2>/dev/null
  for pid in $sr_orca_pid $sr_speech_pid $sr_launcher_pid $sr_dbus_pid; do
    [ "$pid" = "$sr_orca_pid" ] || kill "$pid" 2>/dev/null || continue
    # Orca at times ignores SIGTERM once the program it read has gone.
    for i in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  sr_orca_pid="" sr_speech_pid="" sr_launcher_pid="" sr_dbus_pid=""
  xsession_stop
}
