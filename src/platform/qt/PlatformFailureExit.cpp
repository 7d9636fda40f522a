#include "PlatformFailureExit.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qt_backend {
namespace {

// What Qt's message handler was before the guard took over, and what the guard's sentence names.
QtMessageHandler g_previous_handler = nullptr;
std::string g_program;
std::string g_platform;

// Qt's other messages while the platform starts, held back: when it cannot start, they are Qt's
// account of the same failure ("Could not find the Qt platform plugin ..."), and the guard's one
// sentence says it; when it starts, they go on as they came.
struct HeldMessage {
  QtMsgType type;
  QByteArray file, function, category;
  int line;
  QString text;
};
std::vector<HeldMessage> g_held;
std::mutex g_held_mutex;  // Qt's threads may report meanwhile too

void ExitOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    const std::lock_guard<std::mutex> lock(g_held_mutex);
    g_held.push_back({type, context.file, context.function, context.category, context.line, message});
    return;
  }
  // Qt's own last words for a platform it found no plugin for, or could not load, are advice to
  // reinstall the program; the lines Qt wrote before them say what went wrong.
  std::string reason = message.section(u'\n', 0, 0).toStdString();
  if (message.contains(u"no Qt platform plugin could be initialized")) {
    reason = "there is no such platform plugin, or it could not be loaded";
  }
  std::fprintf(stderr, "%s: cannot start on the Qt platform \"%s\" (QT_QPA_PLATFORM): %s\n", g_program.c_str(),
               g_platform.c_str(), reason.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

PlatformFailureExit::PlatformFailureExit(const char* program) {
  g_program = program;
  g_platform = qgetenv("QT_QPA_PLATFORM").toStdString();
  g_previous_handler = qInstallMessageHandler(ExitOnFatal);
}

PlatformFailureExit::~PlatformFailureExit() {
  qInstallMessageHandler(g_previous_handler);
  const std::lock_guard<std::mutex> lock(g_held_mutex);
  for (const HeldMessage& held : g_held) {
    const QMessageLogContext context(held.file.constData(), held.line, held.function.constData(),
                                     held.category.constData());
    qt_message_output(held.type, context, held.text);
  }
  g_held.clear();
}

}  // namespace qt_backend
