#!/usr/bin/env bash
# Packs the build tree into a Debian package, as scripts/package.sh does, and checks the package:
# exactly the files of the table below, each of the kind its row says, and control fields that
# agree with the project's version and the binary's libraries.
set -uo pipefail
build="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# path in the package | what it must be
contents=(
  "usr/bin/satovi                                          | stripped-executable"
  "usr/share/applications/satovi.desktop                   | desktop-entry"
  "usr/share/metainfo/example.satovi.satovi.metainfo.xml   | metainfo"
  "usr/share/icons/hicolor/scalable/apps/satovi.svg        | svg"
  "usr/share/icons/hicolor/16x16/apps/satovi.png           | png"
  "usr/share/icons/hicolor/22x22/apps/satovi.png           | png"
  "usr/share/icons/hicolor/24x24/apps/satovi.png           | png"
  "usr/share/icons/hicolor/32x32/apps/satovi.png           | png"
  "usr/share/icons/hicolor/48x48/apps/satovi.png           | png"
  "usr/share/icons/hicolor/64x64/apps/satovi.png           | png"
  "usr/share/icons/hicolor/128x128/apps/satovi.png         | png"
  "usr/share/icons/hicolor/256x256/apps/satovi.png         | png"
  "usr/share/man/man1/satovi.1.gz                          | manual-page"
  "usr/share/doc/satovi/copyright                          | copyright"
  "usr/share/doc/satovi/changelog.gz                       | changelog"
)

arch="$(dpkg --print-architecture)"
(cd "$build" && cpack -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb="$work/out/satovi_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $(basename "$deb")"; exit 1; }
root="$work/root"
dpkg-deb -x "$deb" "$root"

check_kind() {  # check_kind FILE KIND
  local file="$1" kind="$2" out
  case "$kind" in
    stripped-executable)
      file -b "$file" | grep -Eq '^ELF .*executable.*, stripped$' || fail "$file is not a stripped executable: $(file -b "$file")" ;;
    desktop-entry)
      out="$(desktop-file-validate "$file" 2>&1)" || fail "desktop-file-validate: $out"
      grep -qx 'StartupWMClass=Satovi' "$file" || fail "$file: no StartupWMClass=Satovi"
      grep -qx 'Exec=satovi' "$file" || fail "$file: Exec is not satovi" ;;
    metainfo)
      out="$(appstreamcli validate --no-net "$file" 2>&1)" || fail "appstreamcli validate: $out"
      grep -q "<release version=\"$version\"" "$file" || fail "$file: the latest release is not $version" ;;
    svg)
      rsvg-convert -w 64 -h 64 "$file" -o "$work/render.png" || fail "$file does not render" ;;
    png)  # the size its folder names, drawn from the scalable icon beside it
      local size
      size="$(basename "$(dirname "$(dirname "$file")")")"
      [ "$(identify -format '%wx%h' "$file")" = "$size" ] || fail "$file is not $size"
      rsvg-convert -w "${size%x*}" -h "${size%x*}" "$root/usr/share/icons/hicolor/scalable/apps/satovi.svg" -o "$work/render.png"
      out="$(compare -metric AE -fuzz 2% "$work/render.png" "$file" null: 2>&1)"
      [ "$out" = "0" ] || fail "$file differs from the SVG in $out pixels: run scripts/icons.sh" ;;
    manual-page)
      gzip -t "$file" || fail "$file is not gzip"
      out="$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >"$work/man.txt")"
      [ -z "$out" ] || fail "man reports: $out"
      grep -q "satovi $version" "$work/man.txt" || fail "$file does not name version $version" ;;
    copyright)
      head -n 1 "$file" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "$file is not in the machine-readable format"
      grep -qx 'License: Expat' "$file" || fail "$file names no licence" ;;
    changelog)
      zcat "$file" >"$work/changelog" || fail "$file is not gzip"
      [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
        fail "$file: the latest entry is not $version" ;;
    *) fail "unknown kind $kind" ;;
  esac
}

expected=()
for row in "${contents[@]}"; do
  path="$(echo "${row%%|*}" | xargs)"
  kind="$(echo "${row#*|}" | xargs)"
  expected+=("$path")
  if [ -f "$root/$path" ]; then check_kind "$root/$path" "$kind"; else fail "missing: $path"; fi
done
extra="$(comm -13 <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort))"
[ -z "$extra" ] || fail "files the table does not list: $extra"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
# Fields are read whole before they are matched: grep -q stops reading at the first match, and
# under pipefail the writer's broken pipe would fail the check.
depends="$(dpkg-deb -f "$deb" Depends)"
for dependency in libqt6widgets6 fonts-dejavu-core; do
  [[ "$depends" == *"$dependency"* ]] || fail "Depends lacks $dependency: $depends"
done
[[ "$(dpkg-deb -f "$deb" Description)" == *'Ten times a second'* ]] || fail "no long description"

[ "$failures" -eq 0 ] || exit 1
echo "package: ${#contents[@]} files checked"
