#pragma once

#include <string>

namespace qt_backend {

// Under an address-space limit (ulimit -v) too tight for the start-up, system libraries the start
// needs fail on an allocation they do not check (fontconfig crashes, the X connection cannot map
// its shared images): so the limit is compared with what the process already takes and what
// start-up adds to it. Returns an empty text when the start fits, otherwise a sentence that says so.
std::string CheckAddressSpace();

// While it lives, a thread that Qt cannot start (a limit on processes, ulimit -u, or on address
// space) ends the process with a sentence and exit code 1. Qt only warns, and then waits for
// ever on the thread that never ran (the D-Bus connection, the X event reader), deaf to signals.
class ThreadFailureExit {
 public:
  explicit ThreadFailureExit(const char* program);
  ~ThreadFailureExit();
  ThreadFailureExit(const ThreadFailureExit&) = delete;
  ThreadFailureExit& operator=(const ThreadFailureExit&) = delete;
};

}  // namespace qt_backend
