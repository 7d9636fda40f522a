#include "Display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>

#include <QByteArray>
#include <QtGlobal>

namespace qt_backend {
namespace {

// Tries the socket where Wayland's client library looks for the compositor: WAYLAND_DISPLAY itself
// when it is a path, otherwise that name in XDG_RUNTIME_DIR, which must then be an absolute path.
// Returns an empty text when a compositor answers, otherwise why not.
std::string TryWayland(const QByteArray& name) {
  const std::string display = "the Wayland display \"" + name.toStdString() + "\" (WAYLAND_DISPLAY)";
  QByteArray path = name;
  if (!name.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.startsWith('/')) return "cannot find " + display + ": XDG_RUNTIME_DIR is not set";
    path = runtime + '/' + name;
  }
  const std::string refused = "cannot connect to " + display + ": no compositor answers at " +
                              path.toStdString();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path)) return refused;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return refused;
  const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return answers ? std::string() : refused;
}

// Tries the X display; returns an empty text when an X server answers there, otherwise why not.
std::string TryX11(const QByteArray& name) {
  if (name.isEmpty()) return "no X display to open a window on (DISPLAY is not set)";
  xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (!answers) return "cannot open the X display \"" + name.toStdString() + "\" (DISPLAY): no X server answers there";
  return {};
}

}  // namespace

std::string PrepareDisplay() {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // A platform chosen on purpose (tests, the offscreen platform) is left alone; its X display, when
  // it names that one alone, is tried as one chosen here is.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen == "xcb" || chosen.startsWith("xcb:")) return TryX11(qgetenv("DISPLAY"));
    return {};
  }
  const QByteArray x11 = qgetenv("DISPLAY");
  if (!x11.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    return TryX11(x11);
  }
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  if (!wayland.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "wayland");
    // A socket handed over by the compositor (WAYLAND_SOCKET) is Qt's to use; it cannot be tried.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return {};
    return TryWayland(wayland);
  }
  return "no display to open a window on (DISPLAY is not set)";
}

}  // namespace qt_backend
