#include "NativeCheckBox.h"

#include <algorithm>

#include "FontCache.h"
#include "Utf16.h"
#include "platform/controls/CheckBox.h"
#include "platform/objects/Exceptions.h"

namespace win32_backend {
namespace {

// Marks the button windows that are check boxes of ours, beside the pointer in their user data.
constexpr wchar_t kProperty[] = L"SatoviCheckBox";

}  // namespace

NativeCheckBox::NativeCheckBox(TCheckBox& check_box, HWND parent, FontCache& fonts)
    : check_box_(check_box),
      fonts_(fonts),
      window_(CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX | BS_NOTIFY, 0, 0, 0, 0, parent,
                              nullptr, GetModuleHandleW(nullptr), nullptr)) {
  if (window_ == nullptr) throw EOutOfResources("Error creating window");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetPropW(window_, kProperty, reinterpret_cast<HANDLE>(this));
}

NativeCheckBox::~NativeCheckBox() {
  RemovePropW(window_, kProperty);
  DestroyWindow(window_);
}

NativeCheckBox* NativeCheckBox::From(HWND window) { return static_cast<NativeCheckBox*>(GetPropW(window, kProperty)); }

void NativeCheckBox::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  SetWindowPos(window_, nullptr, left, top, std::max(0, width), std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeCheckBox::SetCaption(std::string_view caption) { SetWindowTextW(window_, Widen(caption).c_str()); }

void NativeCheckBox::SetFont(const TFont& font) {
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(font).handle), TRUE);
}

void NativeCheckBox::SetVisible(bool visible) { ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE); }

void NativeCheckBox::SetChecked(bool checked) {
  SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void NativeCheckBox::Clicked(bool blocked) {
  if (blocked) {
    SetChecked(check_box_.Checked());
    return;
  }
  check_box_.Clicked(SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED);
}

}  // namespace win32_backend
