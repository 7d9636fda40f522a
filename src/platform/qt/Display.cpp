#include "Display.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QtGlobal>

namespace qt {

std::string PrepareDisplay() {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // A platform chosen on purpose (tests, the offscreen platform) is left alone.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return {};
  const QByteArray x11 = qgetenv("DISPLAY");
  if (!x11.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    xcb_connection_t* connection = xcb_connect(x11.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!answers) return "cannot open the X display \"" + x11.toStdString() + "\" (DISPLAY): no X server answers there";
    return {};
  }
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    return {};
  }
  return "no display to open a window on (DISPLAY is not set)";
}

}  // namespace qt
