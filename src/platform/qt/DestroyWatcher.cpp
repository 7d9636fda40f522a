#include "DestroyWatcher.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <utility>

namespace qt_backend {

DestroyWatcher::DestroyWatcher(QWidget& window, std::function<void()> destroyed)
    : window_(&window), destroyed_(std::move(destroyed)) {
  if (qGuiApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    installed_ = true;
  }
}

DestroyWatcher::~DestroyWatcher() {
  if (installed_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DestroyWatcher::nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY || window_.isNull()) return false;
  // Qt selects the structure events of its windows, so the window's own destruction comes here. A
  // native window that Qt itself destroyed is no longer the widget's by the time its event comes.
  const auto* notify = static_cast<const xcb_destroy_notify_event_t*>(message);
  const WId id = window_->internalWinId();
  if (id != 0 && notify->window == static_cast<xcb_window_t>(id)) destroyed_();
  return false;
}

}  // namespace qt_backend
