#pragma once

#include <windows.h>

#include "platform/application/Backend.h"

class TCheckBox;

namespace win32_backend {

class FontCache;

// The widget of a check box: a BUTTON of style BS_AUTOCHECKBOX in its form's window, a stop of the
// dialog keyboard, which turns itself over on a click or on Space and reports it to its form as
// BN_CLICKED, and its focus as BN_SETFOCUS.
class NativeCheckBox final : public CheckBoxWidget {
 public:
  NativeCheckBox(TCheckBox& check_box, HWND parent, FontCache& fonts);
  ~NativeCheckBox() override;
  NativeCheckBox(const NativeCheckBox&) = delete;
  NativeCheckBox& operator=(const NativeCheckBox&) = delete;

  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
  void SetCaption(std::string_view caption) override;
  void SetFont(const TFont& font) override;
  void SetVisible(bool visible) override;
  void SetChecked(bool checked) override;

  // The button reported a click; while input is blocked (an error box is open) it is undone.
  void Clicked(bool blocked);

  HWND Handle() const { return window_; }
  TCheckBox& CheckBox() const { return check_box_; }
  // The widget of a button window, or null for a window that is none of these.
  static NativeCheckBox* From(HWND window);

 private:
  TCheckBox& check_box_;
  FontCache& fonts_;
  HWND window_;
};

}  // namespace win32_backend
