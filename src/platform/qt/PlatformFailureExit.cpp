#include "PlatformFailureExit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qt_backend {
namespace {

// What Qt's message handler was before the guard took over, and what the guard's sentence names.
QtMessageHandler g_previous_handler = nullptr;
std::string g_program;
std::string g_platform;

void ExitOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_previous_handler != nullptr) g_previous_handler(type, context, message);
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

PlatformFailureExit::~PlatformFailureExit() { qInstallMessageHandler(g_previous_handler); }

}  // namespace qt_backend
