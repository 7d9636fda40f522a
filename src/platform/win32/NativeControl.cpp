/*
 * Creates a control's child window and ties it to its widget, so that a message with only a window
 * handle can reach the widget. The constructor stores the pointer as a window property, From reads
 * it, and the destructor removes it before destroying the window. Clicks come in through
 * ReportClick.
 */
#include "NativeControl.h"

#include <algorithm>

#include "FontCache.h"
#include "Utf16.h"
#include "platform/controls/WindowedControl.h"
#include "platform/objects/Exceptions.h"

namespace win32_backend {
namespace {

// Marks the child windows that are widgets of ours, beside the pointer in their user data.
constexpr wchar_t kProperty[] = L"SatoviControl";

}  // namespace

NativeControl::NativeControl(TWindowedControl& control, HWND parent, FontCache& fonts, const wchar_t* window_class,
                             DWORD style)
    : control_(control),
      fonts_(fonts),
      window_(CreateWindowExW(0, window_class, L"", WS_CHILD | WS_TABSTOP | style, 0, 0, 0, 0, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr)) {
  if (window_ == nullptr) throw EOutOfResources("Error creating window");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Stored as a NativeControl pointer, the type From casts back to; a derived pointer could have
  // another address.
  SetPropW(window_, kProperty, reinterpret_cast<HANDLE>(this));
}

NativeControl::~NativeControl() {
  RemovePropW(window_, kProperty);
  DestroyWindow(window_);
}

NativeControl* NativeControl::From(HWND window) { return static_cast<NativeControl*>(GetPropW(window, kProperty)); }

void NativeControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  // A negative size becomes 0: a width of -5 gives 0.
  SetWindowPos(window_, nullptr, left, top, std::max(0, width), std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeControl::SetCaption(std::string_view caption) { SetWindowTextW(window_, Widen(caption).c_str()); }

void NativeControl::SetFont(const TFont& font) {
  // The window uses this handle without copying the font, so it must outlast that use.
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(font).handle), TRUE);
}

void NativeControl::SetVisible(bool visible) { ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE); }

void NativeControl::ReportClick(bool blocked) {
  if (blocked) {
    // The window may already show the click's effect, so the control puts its own state back.
    control_.ShowOwnState();
    return;
  }
  Clicked();
}

}  // namespace win32_backend
