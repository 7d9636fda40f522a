#!/usr/bin/env bash
# Cross-compiles the Windows build into build-windows/ (or the folder given), passing further
# arguments to CMake: satovi.exe, its zip satovi-<version>-windows-x64.zip and, unless
# -DSATOVI_TESTS=OFF, the tests that run under Wine. Installs what is missing first: MinGW-w64,
# Wine and GoogleTest's sources.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" g++-mingw-w64-x86-64-posix wine64 wine googletest zip tesseract-ocr
dir="${1:-$root/build-windows}"
shift $(( $# > 0 ? 1 : 0 ))
mkdir -p "$dir"
exec 9>"$dir/.build.lock"
flock 9
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir" -j"${JOBS:-$(nproc)}" ${TARGET:+--target "$TARGET"}
