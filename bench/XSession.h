#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// What the runs in a real window need beyond the offscreen ones. The suite makes a virtual display
// with a window manager of its own: Xvfb and openbox, ended with the suite (BENCH_X_CORE puts both
// on a core other than the measured one). Each run in it waits until the window manager has framed
// a probe window before it maps the form, so that the form is mapped as it is on a desktop.
class XSession {
 public:
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // In the measuring process, before the form is made: a window manager announces itself before it
  // manages windows.
  static void WaitForWindowManager();

 private:
  static pid_t Spawn(std::vector<std::string> args, int keep_fd);

  pid_t xvfb_ = -1;
  pid_t openbox_ = -1;
};
