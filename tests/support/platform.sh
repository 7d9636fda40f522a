# Sourced by the end-to-end scripts that run on both builds, with the platform as its argument:
# "linux" (the Qt build, on the X session of harness.sh) or "wine" (the Windows build under Wine, in
# a prefix of its own, wine_harness.sh). Brings that platform's harness, the checks of a window that
# both share (window_checks.sh), and the steps in which the two differ:
#   platform_session WINDOW_MANAGER [DPI]  the X session, at that density the platform's way
#   platform_start PROGRAM [ARGUMENTS...]  the program in the background, its output in
#                                          $work/program.log and its process in $app
#   platform_frame_slack                   pixels by which the outer frame may miss the stored one
platform="${1:-linux}"
platform_here="$(dirname "${BASH_SOURCE[0]}")"
case "$platform" in
  linux)
    source "$platform_here/harness.sh" || exit 1
    platform_run=()
    # Qt frames the stored bounds exactly.
    platform_frame_slack=0
    # Xft.dpi, the usual X11 way.
    platform_session() { XSESSION_DPI="${2:-}" xsession_start "$1" "$work"; }
    ;;
  wine)
    source "$platform_here/../win32/wine_harness.sh" || exit 1
    platform_run=("$wine")
    # Wine maps the Windows frame onto the window manager's, within a few pixels.
    platform_frame_slack=12
    # Wine's LogPixels, as Windows' display scaling sets it, in the prefix made before the display.
    platform_session() { wine_prepare "${2:-}" && xsession_start "$1" "$work"; }
    ;;
  *) echo "unknown platform $platform: linux or wine" >&2; exit 2 ;;
esac
source "$platform_here/window_checks.sh" || exit 1

platform_start() {
  "${platform_run[@]}" "$@" >"$work/program.log" 2>&1 &
  app=$!
}
