#pragma once

#include <windows.h>

#include "platform/application/Backend.h"

class TWindowedControl;

namespace win32_backend {

class FontCache;

// What the widgets of all windowed controls share: a child window of the system's own class in its
// form's window, a stop of the dialog keyboard, that knows its control and takes its place,
// caption, font and visibility. The form's window finds it by its handle (From) to order the tab
// stops and to hand on what it reports (ReportClick). A kind of widget adds its state and what a
// click means to it.
class NativeControl : public virtual ControlWidget {
 public:
  ~NativeControl() override;
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;

  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
  void SetCaption(std::string_view caption) override;
  void SetFont(const TFont& font) override;
  void SetVisible(bool visible) override;

  // The widget reported a click (BN_CLICKED). While input is blocked (an error box is open) the
  // click goes nowhere: what the widget changed of itself is set back to the control's state.
  void ReportClick(bool blocked);

  HWND Handle() const { return window_; }
  TWindowedControl& Control() const { return control_; }
  // The widget of a child window made as one of these, or null for any other window.
  static NativeControl* From(HWND window);

 protected:
  // A child window of window_class in parent, with style beside WS_CHILD and WS_TABSTOP.
  NativeControl(TWindowedControl& control, HWND parent, FontCache& fonts, const wchar_t* window_class, DWORD style);

  // The user's click, once input is not blocked: tells the control, as a handler runs.
  virtual void Clicked() = 0;

 private:
  TWindowedControl& control_;
  FontCache& fonts_;
  HWND window_;
};

}  // namespace win32_backend
