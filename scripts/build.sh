#!/usr/bin/env bash
# Builds into build/ (or the folder given), passing further arguments to CMake. With TARGET set,
# builds only the targets it names, separated by spaces.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
shift $(( $# > 0 ? 1 : 0 ))
# One build at a time per folder: two run.sh started at once would otherwise configure it together.
mkdir -p "$dir"
exec 9>"$dir/.build.lock"
flock 9
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
targets=()
[ -z "${TARGET:-}" ] || read -r -a targets <<<"--target $TARGET"
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
