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
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
