#include "CloseOnSignal.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

#include "platform/application/Application.h"
#include "platform/controls/Form.h"

namespace qt_backend {
namespace {

// SIGHUP: the terminal the program was started from has closed.
constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_signal_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_close_signal = 0;
// Until the event loop first runs nothing reads the pipe, and start-up may wait on what does not
// answer (a session bus that hangs): a signal then ends the process at once.
volatile std::sig_atomic_t g_loop_reads = 0;

extern "C" void OnCloseSignal(int signal_number) {
  if (g_loop_reads == 0) _exit(128 + signal_number);
  const int saved_errno = errno;
  if (g_close_signal == 0) g_close_signal = signal_number;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_signal_pipe[1], &byte, 1);
  errno = saved_errno;
}

}  // namespace

CloseOnSignal::CloseOnSignal() {
  if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("SIGTERM, SIGINT and SIGHUP will not close the window");
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
  QTimer::singleShot(0, notifier_.get(), [] { g_loop_reads = 1; });
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(g_signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (Application == nullptr) return;
    if (TForm* form = Application->MainForm()) {
      form->Close();
    } else {
      Application->Terminate();
    }
  });
  for (const int signal_number : kCloseSignals) {
    struct sigaction action {};
    sigaction(signal_number, nullptr, &action);
    // A signal that was ignored when the program started (nohup, a background job) stays so.
    if (action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // A second signal ends the process at once, should the close itself not end.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(signal_number, &action, nullptr);
    installed_.push_back(signal_number);
  }
}

CloseOnSignal::~CloseOnSignal() {
  for (const int signal_number : installed_) std::signal(signal_number, SIG_DFL);
  g_loop_reads = 0;
  notifier_.reset();
  for (int& fd : g_signal_pipe) {
    if (fd >= 0) close(std::exchange(fd, -1));
  }
}

int CloseOnSignal::Received() { return g_close_signal; }

}  // namespace qt_backend
