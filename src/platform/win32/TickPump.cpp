#include "TickPump.h"

#include <algorithm>

#include "platform/application/Application.h"

namespace win32_backend {
namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr wchar_t kClassName[] = L"SatoviTickPump";

}  // namespace

TickPump::TickPump(TApplication& application) : application_(application) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);  // fails harmlessly when a pump made it before
  // A message-only window: it gets the timer's messages and is never shown.
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.hInstance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  application_.Timers().SetWakeUp([this] { Arm(); });
}

TickPump::~TickPump() {
  application_.Timers().SetWakeUp(nullptr);
  if (window_ != nullptr) DestroyWindow(window_);
}

bool TickPump::RunDue() {
  if (application_.Terminated()) return false;
  const std::optional<Millis> delay = application_.NextTickDelay();
  if (!delay || delay->count() > 0) return false;
  const bool more = application_.RunTickSlice();
  if (application_.Terminated()) return false;
  Arm();
  return more;
}

DWORD TickPump::WaitMillis() const {
  const std::optional<Millis> delay = application_.NextTickDelay();
  if (!delay) return INFINITE;
  return static_cast<DWORD>(std::min<long long>(delay->count(), INFINITE - 1));
}

void TickPump::Arm() {
  if (window_ == nullptr) return;
  const DWORD wait = WaitMillis();
  if (wait == INFINITE) {
    KillTimer(window_, kTimerId);
    return;
  }
  // Windows rounds an interval under USER_TIMER_MINIMUM up to it; ticks due sooner are the
  // program's loop's to run, which wakes for them on time.
  SetTimer(window_, kTimerId, std::max<DWORD>(wait, USER_TIMER_MINIMUM), nullptr);
}

LRESULT CALLBACK TickPump::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == kTimerId) {
    auto* pump = reinterpret_cast<TickPump*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (pump != nullptr && !pump->RunDue()) pump->Arm();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace win32_backend
