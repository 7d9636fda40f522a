#pragma once

#include <memory>
#include <vector>

class QSocketNotifier;

namespace qt_backend {

// While it exists, SIGTERM, SIGINT and SIGHUP close the main form, as its close box does. The
// handler only notes the signal and writes a byte into a pipe; the event loop reads it and asks the
// application object to close, so the end is the normal one, with the form and all it owns freed in
// order. Before the event loop first runs, and for a second signal, the process ends at once with the
// same exit code. A signal ignored when the program started stays ignored (nohup). SIGQUIT keeps
// its default, an immediate end with a core dump, for debugging.
class CloseOnSignal {
 public:
  CloseOnSignal();
  ~CloseOnSignal();
  CloseOnSignal(const CloseOnSignal&) = delete;
  CloseOnSignal& operator=(const CloseOnSignal&) = delete;

  // The signal that closed the program, or 0.
  static int Received();

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  std::vector<int> installed_;
};

}  // namespace qt_backend
