#pragma once

#include <memory>
#include <optional>

#include "AccessibilitySwitch.h"
#include "DestroyWatcher.h"
#include "ErrorBoxes.h"
#include "NativeFormWindow.h"
#include "FrameExtents.h"
#include "FontCache.h"
#include "platform/application/Backend.h"
#include "platform/timers/TimerService.h"

class QApplication;

namespace qt_backend {

class NativeFormWindow;
class TickPump;

// The class layer's windows, widgets, boxes and message loop on Qt Widgets. Needs a QApplication.
class QtBackend final : public Backend {
 public:
  // accessibility_forced_on: whoever started the program asked for accessibility always on.
  explicit QtBackend(bool accessibility_forced_on = false);
  ~QtBackend() override;

  TextMetrics& Metrics() override { return fonts_; }
  std::chrono::nanoseconds ThreadTime() override;
  FontCache& Fonts() { return fonts_; }
  ErrorBoxes& Boxes() { return boxes_; }
  AccessibilitySwitch& Accessibility() { return accessibility_; }
  std::unique_ptr<FormWindow> CreateFormWindow(TForm& form) override;
  std::unique_ptr<ControlWidget> CreateWidget(std::string_view kind, TWindowedControl& control, FormWindow& parent) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;
  void ShowFatalErrorBox(std::string_view title, std::string_view text) override;
  void RunLoop(TApplication& application) override;
  void Quit() override;

  // Whether another client destroyed the main form's window, which ended the loop.
  bool MainWindowDestroyed() const { return main_window_destroyed_; }

 private:
  FontCache fonts_;
  AccessibilitySwitch accessibility_;
  ErrorBoxes boxes_;
  std::optional<FrameExtents> frame_;
  std::unique_ptr<DestroyWatcher> destroy_watcher_;
  bool main_window_destroyed_ = false;
  std::unique_ptr<TickPump> pump_;
  bool quit_requested_ = false;
};

// Sets Qt up the same way on every machine: one style, one palette, and a font that has the
// metrics the stored layouts were made for.
void ConfigureQt(QApplication& app);

// The whole process of a program on this layer: Qt, the application object, the entry, the
// last-resort error box, the exit code.
int RunProcess(int argc, char* argv[], void (*entry)(), std::size_t timer_capacity = TimerService::kDefaultCapacity);

}  // namespace qt_backend
