#pragma once

#include <optional>

namespace qt_backend {

// The widths of the frame that the window manager puts around a top-level window.
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  // False when a window manager runs but did not say in time: the frame then shows only once the
  // window is up.
  bool known = true;
};

// Asks the window manager which frame a new window will get, before any window is shown, so that a
// window can open at its outer size without a visible resize. All zero without a window manager or
// off X11.
FrameExtents QueryFrameExtents();

// The frame that the window manager announced for a window (_NET_FRAME_EXTENTS, whose atom
// FrameExtentsAtom gives), or none while it has not framed the window, or off X11. A full-screen
// window has a frame of zero.
std::optional<FrameExtents> AnnouncedFrameExtents(unsigned int window, unsigned int atom);
// 0 off X11.
unsigned int FrameExtentsAtom();

}  // namespace qt_backend
