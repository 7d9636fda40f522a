#!/usr/bin/env bash
# Renders the icon's PNG sizes from resources/satovi.svg into resources/icons/ (committed, so that
# building needs no SVG renderer). Run it after changing the SVG; the package test fails until then.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# The sizes desktops ask for: menus and panels (16 to 32), the application grid (48, 64), software
# centres and high-density screens (128, 256).
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$root/resources/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$root/resources/satovi.svg" -o "$root/resources/icons/${size}x${size}/satovi.png"
done
