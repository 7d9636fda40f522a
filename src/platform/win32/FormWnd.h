#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>

#include "platform/Backend.h"

class TForm;

namespace win32_backend {

class AccessibleForm;
class ErrorBoxes;
class FontCache;

// The window of a form: a top-level window of a window class named after the form's class. It
// paints the form's windowless controls itself, in the order in which they were given the form as
// parent, through a buffer, so that nothing flickers, and only the part that changed. It collects
// the parts that need repainting and paces the repaints: the same rule as the Qt backend's
// (FormWidget.cpp), beside its constants in FormWnd.cpp.
class FormWnd final : public FormWindow {
 public:
  FormWnd(TForm& form, FontCache& fonts, const ErrorBoxes& boxes);
  ~FormWnd() override;
  FormWnd(const FormWnd&) = delete;
  FormWnd& operator=(const FormWnd&) = delete;

  // FormWindow
  void SetCaption(std::string_view caption) override;
  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
  TSize FrameSize() const override;
  void SetColor(TColor color) override;
  void Show() override;
  void Hide() override;
  void Invalidate(const TRect& rect) override;
  void InvalidateAll() override;
  // Hands the collected dirty part to Windows, or waits until the pacing allows it.
  void Flush() override;

  HWND Handle() const { return window_; }
  TForm& Form() const { return form_; }
  FontCache& Fonts() const { return fonts_; }
  static COLORREF Resolve(TColor color);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void ReportBounds();
  void ScheduleFlush();
  void FollowDensity(int dpi, const RECT& suggested);
  HBRUSH Background();

  TForm& form_;
  FontCache& fonts_;
  const ErrorBoxes& boxes_;
  HWND window_ = nullptr;
  RECT dirty_{};  // what the changes since the last Flush cover, as one rectangle
  bool dirty_all_ = false;
  bool flush_pending_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point painted_{};  // the end of the last repaint
  std::int64_t paint_cost_ns_ = 0;                  // the processor time that repaint took
  HDC buffer_dc_ = nullptr;
  HBITMAP buffer_ = nullptr;
  SIZE buffer_size_{};
  HBRUSH background_ = nullptr;
  COLORREF background_color_ = 0;
  int dpi_;
  AccessibleForm* accessible_ = nullptr;  // made when first asked for; one reference held here
};

}  // namespace win32_backend
