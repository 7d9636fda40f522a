#pragma once

namespace qt_backend {

// While it lives, a fatal error that Qt reports ends the process with a sentence that names the
// platform (QT_QPA_PLATFORM, as PrepareDisplay left it) and exit code 1, where Qt would abort. Qt
// reports so a platform that it cannot find, load or start, while the QApplication is being made.
// Qt's other messages meanwhile are held back, and passed on when it ends: a platform that cannot
// start is told in that one sentence alone.
class PlatformFailureExit {
 public:
  explicit PlatformFailureExit(const char* program);
  ~PlatformFailureExit();
  PlatformFailureExit(const PlatformFailureExit&) = delete;
  PlatformFailureExit& operator=(const PlatformFailureExit&) = delete;
};

}  // namespace qt_backend
