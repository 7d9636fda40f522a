#pragma once

#include <string>

namespace qt_backend {

// Chooses the windowing system before Qt starts, and checks that it answers: Qt itself would abort
// with advice that does not fit. On X11, and on a Wayland desktop that offers X11 too (XWayland),
// the program uses X11, where a window opens at the place it asks for; on Wayland alone it uses
// Wayland, where the desktop places it. Qt's automatic scaling to the screen's density is turned
// off: the class layer scales its forms' controls itself.
// Returns an empty text when a window can be opened, otherwise a sentence that says why not.
std::string PrepareDisplay();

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
