/*
 * Ties one backend's shared state together: windows and widgets are made with its fonts and boxes,
 * and its loop runs until Quit or a WM_QUIT ends it.
 */
#pragma once

#include <memory>

#include "ErrorBoxes.h"
#include "FontCache.h"
#include "platform/application/Backend.h"

namespace win32_backend {

class TickPump;

// The class layer's windows, widgets, boxes and message loop on the Win32 API.
class Win32Backend final : public Backend {
 public:
  Win32Backend();
  // Defined where TickPump is complete, which unique_ptr needs to delete it.
  ~Win32Backend() override;

  TextMetrics& Metrics() override { return fonts_; }
  std::chrono::nanoseconds ThreadTime() override;
  std::unique_ptr<FormWindow> CreateFormWindow(TForm& form) override;
  std::unique_ptr<ControlWidget> CreateWidget(std::string_view kind, TWindowedControl& control, FormWindow& parent) override;
  void ShowErrorBox(std::string_view title, std::string_view text) override;
  void ShowFatalErrorBox(std::string_view title, std::string_view text) override;
  void RunLoop(TApplication& application) override;
  void Quit() override;

 private:
  FontCache fonts_;
  ErrorBoxes boxes_;
  std::unique_ptr<TickPump> pump_;
  // Never cleared: a RunLoop begun after Quit returns at once.
  bool quit_requested_ = false;
};

}  // namespace win32_backend
