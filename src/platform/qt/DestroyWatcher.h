#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace qt_backend {

// Calls destroyed when another client destroys the window's native window (as xdotool windowclose
// does): no close request comes before, and Qt reports nothing, so without it the program would go
// on with no window. Off X11 it watches nothing.
class DestroyWatcher final : public QAbstractNativeEventFilter {
 public:
  DestroyWatcher(QWidget& window, std::function<void()> destroyed);
  ~DestroyWatcher() override;
  DestroyWatcher(const DestroyWatcher&) = delete;
  DestroyWatcher& operator=(const DestroyWatcher&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  QPointer<QWidget> window_;
  std::function<void()> destroyed_;
  bool installed_ = false;
};

}  // namespace qt_backend
