#include <gtest/gtest.h>

#include <fcntl.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/qt/QtBackend.h"

// One QApplication for all backend tests, set up as the program sets it up.
int main(int argc, char* argv[]) {
  // Qt's offscreen platform, without the frame it would otherwise pretend a window manager put
  // around top-level windows: these tests stand for a display without a window manager. Test
  // discovery runs this binary outside of ctest's environment, so the platform is chosen here too.
  // Qt reads the platform's options as Latin-1, which would garble a path with other letters (a
  // clone in "Čačak"): the file goes by a name of this process's own, its open descriptor.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || std::string_view(platform) == "offscreen") {
    const int config = open(SATOVI_OFFSCREEN_CONFIG, O_RDONLY);
    const std::string path = config >= 0 ? "/proc/self/fd/" + std::to_string(config) : SATOVI_OFFSCREEN_CONFIG;
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
  }
  // No session bus: the desktop's switch for assistive technology is the tests' to set, whatever
  // the desktop around them says.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/satovi-tests", 1);
  // The words the program adds for a reader, which the tests read, in English whatever the
  // user's locale.
  setenv("LC_ALL", "C.UTF-8", 1);
  QApplication app(argc, argv);
  qt_backend::ConfigureQt(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
