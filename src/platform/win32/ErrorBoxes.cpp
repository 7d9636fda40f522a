#include "ErrorBoxes.h"

#include <new>

#include "Utf16.h"
#include "platform/application/ErrorStorm.h"

namespace win32_backend {
namespace {

ErrorBoxes* g_boxes = nullptr;  // the one the hook reports to

// A message box's text is the static control with this id, on Windows and in Wine alike.
constexpr int kTextId = 0xFFFF;

// ErrorStorm::kHeadroom is several times what a box with its window and its loop takes here.
bool HasHeadroom() {
  void* probe = VirtualAlloc(nullptr, ErrorStorm::kHeadroom, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (probe == nullptr) return false;
  VirtualFree(probe, 0, MEM_RELEASE);
  return true;
}

bool IsDialog(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wstring_view(name) == L"#32770";
}

}  // namespace

ErrorBoxes::ErrorBoxes() : hook_(SetWindowsHookExW(WH_CBT, CbtHook, nullptr, GetCurrentThreadId())) {
  // The stack of open boxes never allocates once a box is shown.
  open_.reserve(ErrorStorm::kMaxOpen);
  g_boxes = this;
}

ErrorBoxes::~ErrorBoxes() {
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  g_boxes = nullptr;
}

void ErrorBoxes::Show(HWND owner, std::string_view title, std::string_view text) {
  if (!HasHeadroom()) throw std::bad_alloc();
  if (Box* same = ErrorStorm::CountInto(open_, title, text)) {
    if (same->window != nullptr) SetText(same->window, Widen(ErrorStorm::WithRepeats(text, ++same->repeats)));
    return;
  }
  // Over the newest box there is, which it blocks, as a stack of modal boxes does; over the form
  // while there is none. A box's window is known from its creation on, whether it has been
  // activated yet or not, so that no box of a burst is left without an owner.
  HWND parent = owner;
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if (it->window != nullptr && IsWindow(it->window)) {
      parent = it->window;
      break;
    }
  }
  const std::wstring wide_title = Widen(title);
  const std::wstring wide_text = Widen(text);
  open_.push_back({nullptr, std::string(title), std::string(text), 0});
  MessageBoxW(parent, wide_text.c_str(), wide_title.c_str(), MB_OK | MB_ICONERROR);
  // Boxes opened inside this one's loop have returned before it: this one is the newest.
  open_.pop_back();
}

LRESULT CALLBACK ErrorBoxes::CbtHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND && g_boxes != nullptr && !g_boxes->open_.empty()) {
    Box& newest = g_boxes->open_.back();
    // The first dialog made on this thread since the box was asked for is the box (its button and
    // text are of other classes).
    const HWND window = reinterpret_cast<HWND>(wparam);
    if (newest.window == nullptr && IsDialog(window)) newest.window = window;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void ErrorBoxes::SetText(HWND box, const std::wstring& text) {
  const HWND label = GetDlgItem(box, kTextId);
  if (label == nullptr) return;
  SetWindowTextW(label, text.c_str());
  // The box was sized for the first text: it grows to show the longer one on one line.
  RECT now{};
  GetClientRect(label, &now);
  HDC dc = GetDC(label);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT needed{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  const int grow = needed.right - now.right;
  if (grow <= 0) return;
  RECT label_rect{};
  GetWindowRect(label, &label_rect);
  MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&label_rect), 2);
  SetWindowPos(label, nullptr, 0, 0, label_rect.right - label_rect.left + grow, label_rect.bottom - label_rect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT box_rect{};
  GetWindowRect(box, &box_rect);
  SetWindowPos(box, nullptr, 0, 0, box_rect.right - box_rect.left + grow, box_rect.bottom - box_rect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The button stays in the middle.
  if (const HWND button = GetDlgItem(box, IDOK)) {
    RECT button_rect{};
    GetWindowRect(button, &button_rect);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button_rect), 2);
    SetWindowPos(button, nullptr, button_rect.left + grow / 2, button_rect.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace win32_backend
