#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, where they are missing,
# and those named as arguments (the extra tools of a script that calls this one).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev libxcb1-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb openbox icewm wmctrl xdotool x11-utils imagemagick
  qt6-wayland weston
  dpkg-dev file desktop-file-utils appstream librsvg2-bin man-db
  qt6-base-private-dev dbus at-spi2-core python3-pyatspi
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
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
