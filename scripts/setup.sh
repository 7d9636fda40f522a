#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, where they are missing,
# and those named as arguments (the extra tools of a script that calls this one).
set -euo pipefail

# By group: the README names the groups and points here.
packages=(
  # the compiler and build tools
  cmake g++ make pkg-config
  # Qt 6 and the libraries the build links
  qt6-base-dev qt6-base-private-dev libgl-dev libxcb1-dev
  # GoogleTest and Google Benchmark
  libgtest-dev libbenchmark-dev
  # the font the window's layout was made for
  fonts-dejavu-core
  # a virtual display with window managers, and tools to drive and photograph it (and xrdb, with
  # which a user sets the screen density that the manual page speaks of)
  xvfb openbox icewm metacity wmctrl xdotool x11-utils x11-xserver-utils imagemagick
  # Qt's Wayland platform, a compositor to test it with, and XWayland, through which a Wayland
  # desktop opens the window at its place
  qt6-wayland weston xwayland
  # the accessibility bus and a client that reads the window over it
  dbus at-spi2-core python3-pyatspi
  # a screen reader, and the speech service whose one voice the screen reader test listens to
  orca speech-dispatcher
  # the Debian package's build and its checks
  dpkg-dev debhelper lintian file desktop-file-utils appstream librsvg2-bin man-db
  "$@"
)

# Installed is what dpkg itself lets satisfy a dependency: configured, with or without triggers
# still to run (triggers-pending, triggers-awaited: the state of many packages while another
# package run finishes), whether held or selected for removal. A package unpacked or half
# configured has not finished its set-up, or failed it, and apt-get is what finishes or mends it.
# One line per architecture a package is installed for.
installed() {
  dpkg-query -W -f='${db:Status-Eflag} ${db:Status-Status}\n' "$1" 2>/dev/null |
    grep -qE '^ok (installed|triggers-pending|triggers-awaited)$'
}
missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Installing the missing packages needs root, and this machine has no sudo: as root, run" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
# On a freshly booted machine the system's own updates often hold the package manager for a while:
# wait for them, up to ten minutes, rather than fail.
apt_get() {
  local deadline=$((SECONDS + 600)) errors said=""
  errors="$(mktemp)"
  until $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$errors"; do
    if ! grep -q "Could not get lock" "$errors" || [ $SECONDS -ge $deadline ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    [ -n "$said" ] || echo "Waiting until another package manager lets go of its lock..."
    said=1
    sleep 5
  done
  cat "$errors" >&2
  rm -f "$errors"
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
