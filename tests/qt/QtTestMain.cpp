#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string_view>

#include "platform/qt/QtBackend.h"

// One QApplication for all backend tests, set up as the program sets it up.
int main(int argc, char* argv[]) {
  // Qt's offscreen platform, without the frame it would otherwise pretend a window manager put
  // around top-level windows: these tests stand for a display without a window manager. Test
  // discovery runs this binary outside of ctest's environment, so the platform is chosen here too.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || std::string_view(platform) == "offscreen") {
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" SATOVI_OFFSCREEN_CONFIG, 1);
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
