#!/usr/bin/env bash
# Runs satovi as a screen reader's user does: on a desktop (Xvfb with openbox) with a session bus
# and an accessibility bus of its own, the desktop's switch for accessibility off at first. Reads
# its window over AT-SPI (read_tree.py), which switches it on and off again, and ends it as a
# session would, with SIGTERM.
#   accessibility_test.sh BINARY
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/harness.sh" || exit 1
dbus_pid=""
launcher_pid=""
extra_cleanup() {
  # The launcher ends the accessibility bus and its registry when it ends.
  [ -n "$launcher_pid" ] && kill "$launcher_pid" 2>/dev/null && wait "$launcher_pid" 2>/dev/null
  [ -n "$dbus_pid" ] && kill "$dbus_pid" 2>/dev/null
}
# True once NAME has an owner on the session bus. Asks the bus itself, so that the question does
# not start the service the bus knows under that name.
has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
xsession_start openbox "$work" || fail "no X display with openbox"

exec 4< <(exec dbus-daemon --session --nofork --print-address=1 2>"$work/dbus.log")
dbus_pid=$!
read -r -t 20 DBUS_SESSION_BUS_ADDRESS <&4 || fail "the session bus did not start"
exec 4<&-
export DBUS_SESSION_BUS_ADDRESS
# The switch lives in the bus launcher's memory, not in the user's settings.
GSETTINGS_BACKEND=memory /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
launcher_pid=$!
deadline=$((SECONDS + 20))
until has_owner org.a11y.Bus; do
  [ $SECONDS -ge $deadline ] && fail "no accessibility bus"
  sleep 0.05
done

# The words it adds for a reader in English, which the reader here checks.
env -u LANGUAGE LC_ALL=C.UTF-8 "$binary" >"$work/satovi.log" 2>&1 &
app=$!

# Debian's own Python, which has the AT-SPI bindings.
timeout 60 /usr/bin/python3 "$here/read_tree.py" || fail "the tree as a screen reader reads it"

ends_on_sigterm "the program"
echo "ok: ended by SIGTERM with exit code 143"
