#!/usr/bin/env bash
# Builds the Debian package twice with scripts/package.sh, in two folders, and checks that both
# give the same bytes; then checks the package: lintian finds nothing, it holds exactly the files of
# the table below, each of the kind its row says, and its control fields agree with the project's
# version, the binary's libraries and the metadata.
#   package_test.sh SOURCE_DIR VERSION
set -uo pipefail
source_dir="$1"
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

# Two builds from the same tree, in folders of different names, the second with letters beyond
# ASCII and a space in its path, and checked by package.sh's own lintian there; the tests of
# dh_auto_test are the suite's own, so both leave them out.
arch="$(dpkg --print-architecture)"
jobs="$(( $(nproc) < 6 ? $(nproc) : 6 ))"
one="$work/plain-folder-1" two="$work/Čačak žüñ"  # the same length in bytes
for build in "$one" "$two"; do
  lintian=0
  [ "$build" = "$one" ] || lintian=1
  log="$work/$(basename "$build").log"
  SATOVI_PACKAGE_DIR="$build" SATOVI_LINTIAN="$lintian" DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
    "$source_dir/scripts/package.sh" >"$log" 2>&1 || { cat "$log"; echo "FAIL: package.sh in $build"; exit 1; }
done
deb="$one/satovi_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/one"; echo "FAIL: no $(basename "$deb")"; exit 1; }
for package in "satovi_${version}_${arch}.deb" "satovi-dbgsym_${version}_${arch}.deb"; do
  if ! cmp -s "$one/$package" "$two/$package"; then
    fail "two builds give different bytes in $package"
    # Where they differ: the listings (times, order), then the contents.
    diff <(dpkg-deb -c "$one/$package") <(dpkg-deb -c "$two/$package") | head -n 20
    diff <(dpkg-deb -f "$one/$package") <(dpkg-deb -f "$two/$package") | head -n 20
    diff <(dpkg-deb -I "$one/$package" md5sums) <(dpkg-deb -I "$two/$package" md5sums) | head -n 20
  fi
done
[ "$failures" -eq 0 ] && echo "ok: two builds give the same bytes"

out="$(lintian -EvIL +pedantic --fail-on error,warning,info,pedantic "$one/satovi_${version}_${arch}.changes" 2>&1)" ||
  fail "lintian: $out"

root="$work/root"
dpkg-deb -x "$deb" "$root"
metainfo="$root/usr/share/metainfo/example.satovi.satovi.metainfo.xml"

check_kind() {  # check_kind FILE KIND
  local file="$1" kind="$2" out
  case "$kind" in
    stripped-executable)
      file -b "$file" | grep -Eq '^ELF .*executable.*, stripped$' || fail "$file is not a stripped executable: $(file -b "$file")" ;;
    desktop-entry)
      out="$(desktop-file-validate "$file" 2>&1)" || fail "desktop-file-validate: $out"
      [ -z "$out" ] || fail "desktop-file-validate: $out"
      grep -qx 'StartupWMClass=Satovi' "$file" || fail "$file: no StartupWMClass=Satovi"
      grep -qx 'Exec=satovi' "$file" || fail "$file: Exec is not satovi" ;;
    metainfo)
      out="$(appstreamcli validate --pedantic --no-net "$file" 2>&1)" || fail "appstreamcli validate: $out"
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
      grep -qx 'License: Expat' "$file" || fail "$file names no licence"
      # The licence's text is the one in LICENSE, line by line.
      diff <(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE") \
           <(sed -n '/^ Permission is hereby granted/,/^[^ ]/p' "$file" | sed 's/^ //; s/^\.$//') >/dev/null ||
        fail "$file does not hold the licence text of LICENSE" ;;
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
# The package's summary and description are the metadata's, word for word.
words() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
description="$(dpkg-deb -f "$deb" Description)"
summary="$(sed -n 's|.*<summary>\(.*\)</summary>.*|\1|p' "$metainfo" | head -n 1)"
[ "$(head -n 1 <<<"$description")" = "$summary" ] || fail "the package's summary is not the metadata's: $summary"
[ "$(tail -n +2 <<<"$description" | words)" = "$(sed -n '/<description>/,/<\/description>/p' "$metainfo" | sed 's/<[^>]*>//g' | words)" ] ||
  fail "the package's description is not the metadata's"
# The desktop entry's comment, in each language it has, is the metadata's summary in that language.
desktop="$root/usr/share/applications/satovi.desktop"
for lang in sr hr bs; do
  comment="$(sed -n "s/^Comment\[$lang\]=//p" "$desktop")"
  [ -n "$comment" ] || fail "the desktop entry has no Comment[$lang]"
  grep -qF "<summary xml:lang=\"$lang\">$comment</summary>" "$metainfo" ||
    fail "the metadata's summary in $lang is not the desktop entry's comment: $comment"
done

[ "$failures" -eq 0 ] || exit 1
echo "package: ${#contents[@]} files checked"
