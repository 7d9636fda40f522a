#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>
#include <optional>

class QWidget;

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

// Calls changed when the window manager announces a new frame for the window: a theme of other
// widths, full screen, the decoration turned off or on. The window's own size need not change then,
// so Qt sends no event for it.
class FrameWatcher final : public QAbstractNativeEventFilter {
 public:
  FrameWatcher(const QWidget& window, std::function<void()> changed);
  ~FrameWatcher() override;
  FrameWatcher(const FrameWatcher&) = delete;
  FrameWatcher& operator=(const FrameWatcher&) = delete;

  // The frame as the window manager last announced it (_NET_FRAME_EXTENTS), or none while the
  // window is not framed, or off X11. A full-screen window has a frame of zero.
  std::optional<FrameExtents> Current() const;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  const QWidget& window_;
  std::function<void()> changed_;
  unsigned int extents_atom_ = 0;
};

}  // namespace qt_backend
