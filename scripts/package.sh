#!/usr/bin/env bash
# Builds the Debian package build-package/satovi_<version>_<arch>.deb: a Release build with
# Debian's hardening flags, packed by CPack, checked with lintian.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" lintian

out="$root/build-package"
build="$out/build"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSATOVI_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$out"/satovi_*.deb
(cd "$build" && cpack -B "$out" >/dev/null)
deb="$(ls "$out"/satovi_*.deb)"
echo "Wrote $deb"
lintian --fail-on error "$deb"
