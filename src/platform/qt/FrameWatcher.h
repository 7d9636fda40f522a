#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>
#include <optional>

#include "FrameExtents.h"

class QWidget;

namespace qt_backend {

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
  // False off X11, where no window manager announces a frame.
  bool Watching() const { return extents_atom_ != 0; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  const QWidget& window_;
  std::function<void()> changed_;
  unsigned int extents_atom_ = 0;
};

}  // namespace qt_backend
