#include "ResourceLimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qt_backend {
namespace {

// What start-up adds to the address space the process takes at main(): Qt's platform plugin, the
// fonts, the threads' stacks, the first window. Starts under a limit less than about 26 MiB above
// the size at main() fail inside those libraries; the rest is a margin for a desktop with more fonts.
constexpr unsigned long long kStartupGrowth = 40ull << 20;

QtMessageHandler g_previous_handler = nullptr;
const char* g_program = "";

void ExitOnThreadFailure(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtWarningMsg || type == QtCriticalMsg) && message.startsWith(u"QThread::start: Thread creation error")) {
    // Qt's warning ends with the system's reason in brackets; with memory short, the sentence
    // goes without it.
    QByteArray reason;
    try {
      const qsizetype open = message.indexOf(u'(');
      if (open >= 0) reason = " (" + message.mid(open + 1).remove(u')').toLocal8Bit() + ")";
    } catch (...) {
      reason.clear();
    }
    std::fprintf(stderr,
                 "%s: cannot go on: the system refused a new thread%s; a limit on processes (ulimit -u) "
                 "or on address space (ulimit -v) is reached\n",
                 g_program, reason.constData());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (g_previous_handler != nullptr) g_previous_handler(type, context, message);
}

}  // namespace

std::string CheckAddressSpace() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
  unsigned long long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const unsigned long long needed = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + kStartupGrowth;
  if (limit.rlim_cur >= needed) return {};
  char sentence[160];
  std::snprintf(sentence, sizeof sentence,
                "cannot start in %llu MiB of address space (ulimit -v): it needs about %llu MiB to start",
                static_cast<unsigned long long>(limit.rlim_cur) >> 20, (needed + (1u << 20) - 1) >> 20);
  return sentence;
}

ThreadFailureExit::ThreadFailureExit(const char* program) {
  g_program = program;
  g_previous_handler = qInstallMessageHandler(ExitOnThreadFailure);
}

ThreadFailureExit::~ThreadFailureExit() { qInstallMessageHandler(g_previous_handler); }

}  // namespace qt_backend
