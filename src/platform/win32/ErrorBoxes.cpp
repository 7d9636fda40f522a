#include "ErrorBoxes.h"

#include <algorithm>
#include <new>

namespace win32_backend {
namespace {

ErrorBoxes* g_boxes = nullptr;  // the one the hook reports to

// A message box's text is the static control with this id, on Windows and in Wine alike.
constexpr int kTextId = 0xFFFF;

// A box is made, or counted into, only while the process could still take this much more, several
// times what a box with its window and its loop takes; the memory is given back untouched.
// Otherwise Show throws before it calls the system, and the caller writes the error elsewhere.
constexpr SIZE_T kHeadroom = SIZE_T{4} << 20;

bool HasHeadroom() {
  void* probe = VirtualAlloc(nullptr, kHeadroom, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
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
  open_.reserve(kMaxOpen);
  g_boxes = this;
}

ErrorBoxes::~ErrorBoxes() {
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  g_boxes = nullptr;
}

void ErrorBoxes::Show(HWND owner, const std::wstring& title, const std::wstring& text) {
  if (!HasHeadroom()) throw std::bad_alloc();
  if (open_.size() >= kMaxOpen) {
    const auto same = std::find_if(open_.rbegin(), open_.rend(),
                                   [&](const Box& box) { return box.text == text && box.title == title; });
    if (same != open_.rend()) {
      if (same->window != nullptr) SetText(same->window, WithRepeats(text, ++same->repeats));
      return;
    }
  }
  // Over the newest box, which it blocks, as a stack of modal boxes does.
  const HWND parent = open_.empty() ? owner : open_.back().window;
  open_.push_back({nullptr, owner, title, text, 0});
  MessageBoxW(parent, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
  // Boxes opened inside this one's loop have returned before it: this one is the newest.
  open_.pop_back();
}

LRESULT CALLBACK ErrorBoxes::CbtHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE && g_boxes != nullptr && !g_boxes->open_.empty()) {
    Box& newest = g_boxes->open_.back();
    const HWND window = reinterpret_cast<HWND>(wparam);
    if (newest.window == nullptr && IsDialog(window)) {
      newest.window = window;
      // The box disabled the form it was shown over: enabled again, the form gets close requests.
      if (g_boxes->open_.size() == 1 && newest.owner != nullptr) EnableWindow(newest.owner, TRUE);
    }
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

std::wstring WithRepeats(const std::wstring& text, std::int64_t repeats) {
  // Grouped by thousands with commas whatever the locale, as the program's other texts are fixed too.
  const std::wstring digits = std::to_wstring(repeats);
  std::wstring result = text;
  result.append(L" (and ");
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) result.push_back(L',');
    result.push_back(digits[i]);
  }
  result.append(L" more)");
  return result;
}

}  // namespace win32_backend
