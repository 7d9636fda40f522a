#pragma once

#include "NativeControl.h"

class TCheckBox;

namespace win32_backend {

// The widget of a check box: a BUTTON of style BS_AUTOCHECKBOX in its form's window, which turns
// itself over on a click or on Space and reports it to its form as BN_CLICKED, and its focus as
// BN_SETFOCUS.
class NativeCheckBox final : public NativeControl, public CheckBoxWidget {
 public:
  NativeCheckBox(TCheckBox& check_box, HWND parent, FontCache& fonts);

  void SetChecked(bool checked) override;

 private:
  void Clicked() override;

  TCheckBox& check_box_;
};

}  // namespace win32_backend
