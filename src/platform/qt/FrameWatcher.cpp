/*
 * Turns raw X11 property events into one callback for one window. The atom fetched at construction
 * steers it: zero means that no filter is installed, so none is removed either.
 */
#include "FrameWatcher.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QWidget>
#include <utility>

namespace qt_backend {

FrameWatcher::FrameWatcher(const QWidget& window, std::function<void()> changed)
    : window_(window), changed_(std::move(changed)) {
  extents_atom_ = FrameExtentsAtom();
  if (extents_atom_ != 0) QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameWatcher::~FrameWatcher() {
  if (extents_atom_ != 0) QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<FrameExtents> FrameWatcher::Current() const {
  // internalWinId() is 0 until the native window exists, whereas winId() would create it here.
  return AnnouncedFrameExtents(static_cast<unsigned int>(window_.internalWinId()), extents_atom_);
}

bool FrameWatcher::nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client with SendEvent; masking it off lets those
  // count too.
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
  if (notify->atom == extents_atom_ && notify->window == window_.internalWinId()) changed_();
  return false;  // Qt sees the event too
}

}  // namespace qt_backend
