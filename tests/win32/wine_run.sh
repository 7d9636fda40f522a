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
# The prefix is made before the program starts, to the end. A program started in a fresh prefix
# runs while Wine still sets the prefix up behind it, and the user's Temp folder comes last, some
# milliseconds after even "wineboot -i" returns: a program that needs a temporary file at once
# (GoogleTest captures a death test's standard error in one) fails when that race goes the wrong
# way, as it does on a loaded machine.
"$wine" wineboot -i >/dev/null 2>&1
for _ in $(seq 600); do
  compgen -G "$prefix/drive_c/users/*/Temp" >/dev/null && break
  sleep 0.1
done
"$wine" "$@"
