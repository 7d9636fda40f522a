#!/usr/bin/env bash
# Builds into build/ (or the folder given), passing further arguments to CMake. With TARGET set,
# builds only that target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
shift $(( $# > 0 ? 1 : 0 ))
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)" ${TARGET:+--target "$TARGET"}
