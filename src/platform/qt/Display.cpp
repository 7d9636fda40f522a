#include "Display.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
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
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return refused;
  }
  // A compositor that takes the connection may still never answer (stopped, or a socket left
  // listening): ask it for one round trip, wl_display.sync (object 1, opcode 0, a new callback 2),
  // and wait for its first answer a bounded time.
  const std::uint32_t sync[] = {1, 12u << 16, 2};
  bool answers = send(fd, sync, sizeof(sync), MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(sync));
  if (answers) {
    pollfd wait{fd, POLLIN, 0};
    int ready;
    do {
      ready = poll(&wait, 1, kDisplayAnswerSeconds * 1000);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      close(fd);
      return "cannot connect to " + display + ": the compositor at " + path.toStdString() + " did not answer within " +
             std::to_string(kDisplayAnswerSeconds) + " seconds";
    }
    char answer[8];
    answers = ready > 0 && recv(fd, answer, sizeof(answer), 0) > 0;
  }
  close(fd);
  return answers ? std::string() : refused;
}

// The sentence for an X server that takes the connection and never answers, made before the wait,
// and the end of that wait: only what a signal handler may call.
char g_no_answer[512];
std::size_t g_no_answer_length = 0;

void EndWithoutAnswer(int /*signal*/) {
  ssize_t written = write(STDERR_FILENO, g_no_answer, g_no_answer_length);
  static_cast<void>(written);
  _exit(1);
}

// Tries the X display; returns an empty text when an X server answers there, otherwise why not.
std::string TryX11(const QByteArray& name) {
  if (name.isEmpty()) return "no X display to open a window on (DISPLAY is not set)";
  const std::string display = "cannot open the X display \"" + name.toStdString() + "\" (DISPLAY): ";
  // A server that takes the connection and never answers (stopped, or a socket left listening)
  // would hold xcb_connect, and Qt after it, for ever: the wait for its first answer is bounded.
  const std::string sentence = std::string(program_invocation_name) + ": " + display + "the X server there did not answer within " +
                               std::to_string(kDisplayAnswerSeconds) + " seconds\n";
  g_no_answer_length = std::min(sentence.size(), sizeof(g_no_answer));
  std::memcpy(g_no_answer, sentence.data(), g_no_answer_length);
  struct sigaction on_alarm {}, previous {};
  on_alarm.sa_handler = EndWithoutAnswer;
  sigemptyset(&on_alarm.sa_mask);
  sigaction(SIGALRM, &on_alarm, &previous);
  alarm(kDisplayAnswerSeconds);
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(name.constData(), &screen);
  alarm(0);
  sigaction(SIGALRM, &previous, nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  // A display such as ":0.5" names a screen, which the server there may not have.
  if (error == XCB_CONN_CLOSED_INVALID_SCREEN) return display + "the X server there has no screen " + std::to_string(screen);
  if (error != 0) return display + "no X server answers there";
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
