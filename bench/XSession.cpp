/*
 * Runs the display server and the window manager as child processes and stops them in reverse
 * order. The constructor blocks until Xvfb has written its display number to a pipe, then exports
 * it as DISPLAY before starting openbox, which inherits it. Spawn makes both children.
 */
#include "XSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "Measure.h"

XSession::XSession() {
  int fds[2];
  Check(pipe(fds) == 0, "a pipe for the display number");
  xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, fds[1]);
  // With the parent's copy of the write end gone, fscanf meets end of file if Xvfb dies early,
  // instead of waiting forever.
  close(fds[1]);
  FILE* in = fdopen(fds[0], "r");
  int display = -1;
  Check(in != nullptr && std::fscanf(in, "%d", &display) == 1, "Xvfb starts and names its display");
  std::fclose(in);
  setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
  openbox_ = Spawn({"openbox"}, -1);
}

XSession::~XSession() {
  for (pid_t pid : {openbox_, xvfb_}) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  unsetenv("DISPLAY");
}

pid_t XSession::Spawn(std::vector<std::string> args, int keep_fd) {
  // taskset replaces itself with the command, so the returned pid is still the one the destructor
  // must signal.
  if (const char* core = std::getenv("BENCH_X_CORE"); core != nullptr && *core != '\0') {
    args.insert(args.begin(), {"taskset", "-c", core});
  }
  const pid_t pid = fork();
  Check(pid >= 0, "a process for the display starts");
  if (pid == 0) {
    // A suite that ends on a failed check takes its display with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != keep_fd) close(fd);
    }
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if execvp fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  return pid;
}

void XSession::WaitForWindowManager() {
  QWidget probe;
  probe.setWindowTitle("probe");
  probe.resize(64, 64);
  probe.show();
  const std::int64_t deadline = NowNs() + 10'000'000'000;
  // Both rectangles are equal until a frame is added; after 10 s the check below fails.
  while (probe.frameGeometry() == probe.geometry() && NowNs() < deadline) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  Check(probe.frameGeometry() != probe.geometry(), "the window manager frames a probe window");
}
