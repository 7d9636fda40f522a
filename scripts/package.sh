#!/usr/bin/env bash
# Builds the Debian package build-package/satovi_<version>_<arch>.deb with dpkg-buildpackage from
# debian/, in a copy of the tree's files, and checks it with lintian. Two runs from the same commit
# give the same bytes: every time in the package is at most the last commit's.
#   SATOVI_PACKAGE_DIR   where the package goes (default build-package/)
#   SATOVI_LINTIAN=0     leaves out lintian
#   DEB_BUILD_OPTIONS    passed on; nocheck leaves out the tests that dh_auto_test runs
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

out="${SATOVI_PACKAGE_DIR:-$root/build-package}"
mkdir -p "$out"
rm -rf "$out/source"
rm -f "$out"/satovi_* "$out"/satovi-dbgsym_*
# dpkg leaves the build path in the binary (no -ffile-prefix-map) where that path has characters
# beyond letters, digits and -+:.~/_ (a space, "Čačak"), and two builds then differ: there the
# package is built in a folder of plain characters (removed afterwards, with the copy of the source
# in it) and moved here.
built="$out"
if [[ "$(realpath "$out")" =~ [^-+:.0-9a-zA-Z~/_] ]]; then
  built="$(mktemp -d "/tmp/satovi-package.XXXXXX")"
  trap 'rm -rf "$built"' EXIT
fi
source="$built/source"
mkdir "$source"
echo "Copying the source into $source"
# The files git knows of, as they are in the work tree (an unpacked source without git: all but the
# build folders). Each gets the time of its copy, which the package's times are clamped below.
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - --ignore-failed-read -c 2>/dev/null) |
    tar -x -m -C "$source"
  SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}"
  export SOURCE_DATE_EPOCH
else
  (cd "$root" && tar --exclude='./build*' --exclude='./obj-*' -c .) | tar -x -m -C "$source"
  # Without git, dpkg-buildpackage takes the time of the latest changelog entry.
fi


[[ " ${DEB_BUILD_OPTIONS:-} " == *" parallel="* ]] || DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
export DEB_BUILD_OPTIONS
echo "Building the package with dpkg-buildpackage (its log: $out/build.log)"
# A line for each of its stages as it reaches them, from the steps dh writes into the log.
set +e
(cd "$source" && dpkg-buildpackage -us -uc -b) 2>&1 | tee "$out/build.log" | awk '
  /^   (debian\/rules override_)?dh_auto_configure/ { print "  configuring"; fflush() }
  /^   (debian\/rules override_)?dh_auto_build/ { print "  compiling"; fflush() }
  /^   (debian\/rules override_)?dh_auto_test/ { print "  running the tests that need no display"; fflush() }
  /^   (debian\/rules override_)?dh_auto_install/ { print "  installing into the package'"'"'s tree"; fflush() }
  /^   (debian\/rules override_)?dh_strip / { print "  stripping the binary, its debugging symbols apart"; fflush() }
  /^   (debian\/rules override_)?dh_builddeb/ { print "  writing the packages"; fflush() }'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  tail -n 50 "$out/build.log" >&2
  echo "dpkg-buildpackage failed: the whole log is $out/build.log" >&2
  exit 1
fi
[ "$built" = "$out" ] || mv "$built"/satovi[-_]* "$out"/
deb="$(ls "$out"/satovi_*.deb)"
echo "Wrote $deb"
[ "${SATOVI_LINTIAN:-1}" = 0 ] || {
  echo "Checking it with lintian"
  # From its folder, by a name of plain letters: lintian garbles a path with letters beyond ASCII
  # (a clone in "Čačak") and then finds none of the files the .changes lists.
  (cd "$out" && lintian -EvIL +pedantic --fail-on error,warning satovi_*.changes)
}
