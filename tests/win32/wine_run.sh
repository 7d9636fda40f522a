#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own, made for this run in a temporary folder,
# and ends that prefix's wineserver afterwards (the one of this prefix only: other Wine programs on
# the machine keep theirs). The program's exit code is this script's.
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: wine_run.sh PROGRAM.exe [ARGUMENTS...]" >&2; exit 2; }
prefix="$(mktemp -d "${TMPDIR:-/tmp}/satovi-wine.XXXXXX")"
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
# No offer to install Mono or Gecko: a dialog nobody answers.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
wine="$(command -v wine || echo /usr/lib/wine/wine64)"
"$wine" "$@"
