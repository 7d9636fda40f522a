# Sourced by the tests that run the Windows build under Wine: the shared harness (a work folder, the
# X session, the program ended on exit), and a Wine prefix of the test's own in the work folder,
# whose wineserver (and only that one) is ended on exit. HOME is private too, so that Wine links
# nothing of the user's into the prefix.
source "$(dirname "${BASH_SOURCE[0]}")/../support/harness.sh" || exit 1
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
# No offer to install Mono or Gecko: a dialog nobody answers.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine="$(command -v wine || echo /usr/lib/wine/wine64)"
extra_cleanup() { wineserver -k >/dev/null 2>&1; }

# wine_prepare [DPI]: makes the prefix before the display is up (so that nothing of it shows on the
# user's display either), at that density (Wine's LogPixels) if one is given.
wine_prepare() {
  (unset DISPLAY WAYLAND_DISPLAY; "$wine" wineboot -i) >"$work/wineboot.log" 2>&1 || fail "wineboot failed"
  if [ -n "${1:-}" ]; then
    (unset DISPLAY WAYLAND_DISPLAY
     "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f) >>"$work/wineboot.log" 2>&1 ||
      fail "LogPixels could not be set"
  fi
  wineserver -w
}

# The checks of a window that the scripts of both builds share: near, client_bounds, shot, closes_on.
source "$(dirname "${BASH_SOURCE[0]}")/../support/window_checks.sh" || exit 1
