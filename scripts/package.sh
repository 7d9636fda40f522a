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
source="$out/source"
mkdir -p "$out"
rm -rf "$source"
rm -f "$out"/satovi_* "$out"/satovi-dbgsym_*
mkdir "$source"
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
(cd "$source" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 || {
  tail -n 50 "$out/build.log" >&2
  echo "dpkg-buildpackage failed: the whole log is $out/build.log" >&2
  exit 1
}
deb="$(ls "$out"/satovi_*.deb)"
echo "Wrote $deb"
[ "${SATOVI_LINTIAN:-1}" = 0 ] || lintian -EvIL +pedantic --fail-on error,warning "$out"/satovi_*.changes
