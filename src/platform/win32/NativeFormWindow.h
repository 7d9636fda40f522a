#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>

#include "platform/application/Backend.h"

class TForm;

namespace win32_backend {

class AccessibleForm;
class ErrorBoxes;
class FontCache;

// The window of a form: a top-level window of a window class named after the form's class. The form
// decides what is repainted and when (RepaintPacing.h) and paints its windowless controls through a
// GdiSurface into a kept buffer, which the window then copies to the screen in one go, so that
// nothing flickers.
class NativeFormWindow final : public FormWindow {
 public:
  NativeFormWindow(TForm& form, FontCache& fonts, const ErrorBoxes& boxes);
  ~NativeFormWindow() override;
  NativeFormWindow(const NativeFormWindow&) = delete;
  NativeFormWindow& operator=(const NativeFormWindow&) = delete;

  // FormWindow
  void SetCaption(std::string_view caption) override;
  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
  TSize FrameSize() const override;
  int PixelsPerInch() override;
  void Show() override;
  void Hide() override;
  void Repaint(const TRect* rect) override;
  void FlushAfter(std::chrono::milliseconds delay) override;

  void Flush() override;

  HWND Handle() const { return window_; }
  TForm& Form() const { return form_; }
  FontCache& Fonts() const { return fonts_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void ReportBounds();
  SIZE OuterSizeAt(int dpi) const;
  void FollowDensity(int dpi, const RECT& suggested);
  void SetIcons();
  void ArrangeTabOrder();
  void RememberFocus();
  void RestoreFocus();
  HBRUSH Background();

  TForm& form_;
  FontCache& fonts_;
  const ErrorBoxes& boxes_;
  HWND window_ = nullptr;
  bool shown_ = false;
  HDC buffer_dc_ = nullptr;
  HBITMAP buffer_ = nullptr;
  SIZE buffer_size_{};
  HBRUSH background_ = nullptr;
  COLORREF background_color_ = 0;
  int dpi_;                     // the window's density, for everything the form shows
  bool density_taken_ = false;  // the form has been scaled for dpi_
  HICON icons_[2] = {};         // small and big, at dpi_
  HWND focus_ = nullptr;        // the child that had the focus when the form was last active
  AccessibleForm* accessible_ = nullptr;  // made when first asked for; one reference held here
};

}  // namespace win32_backend
