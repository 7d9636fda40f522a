/*
 * Carries the checked state both ways between the BUTTON window and its TCheckBox.
 */
#include "NativeCheckBox.h"

#include "platform/controls/CheckBox.h"

namespace win32_backend {

NativeCheckBox::NativeCheckBox(TCheckBox& check_box, HWND parent, FontCache& fonts)
    : NativeControl(check_box, parent, fonts, L"BUTTON", BS_AUTOCHECKBOX | BS_NOTIFY), check_box_(check_box) {}

void NativeCheckBox::SetChecked(bool checked) {
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The button has turned itself over before BN_CLICKED arrives, so this reads the new state.
void NativeCheckBox::Clicked() { check_box_.Clicked(SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED); }

}  // namespace win32_backend
