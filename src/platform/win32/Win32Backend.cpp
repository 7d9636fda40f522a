#include "Win32Backend.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <io.h>

#include <cstdio>
#include <string>

#include "CheckBoxWnd.h"
#include "FormWnd.h"
#include "TickPump.h"
#include "Utf16.h"
#include "platform/Application.h"
#include "platform/Program.h"

namespace win32_backend {
namespace {

// The executable's file name without its folder, the rest after its first character in lower case by
// Windows' full rule (the layer then cuts the extension).
std::string ExecutableName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  if (name.size() > 1) CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
  return Narrow(name);
}

}  // namespace

Win32Backend::Win32Backend() = default;
Win32Backend::~Win32Backend() = default;

std::unique_ptr<FormWindow> Win32Backend::CreateFormWindow(TForm& form) {
  auto window = std::make_unique<FormWnd>(form, fonts_, boxes_);
  if (main_window_ == nullptr) {
    main_window_ = window.get();
    window->OnDestroy([this, raw = window.get()] { Forget(raw); });
  }
  return window;
}

std::unique_ptr<ControlWidget> Win32Backend::CreateCheckBox(TCheckBox& check_box, FormWindow& parent) {
  return std::make_unique<CheckBoxWnd>(check_box, static_cast<FormWnd&>(parent).Handle(), fonts_);
}

void Win32Backend::Forget(const FormWnd* window) {
  if (window == main_window_) main_window_ = nullptr;
}

void Win32Backend::ShowErrorBox(std::string_view title, std::string_view text) {
  // Over the main form, whose input it blocks until it is answered.
  boxes_.Show(main_window_ != nullptr ? main_window_->Handle() : nullptr, title, text);
}

void Win32Backend::ShowFatalErrorBox(std::string_view title, std::string_view text) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(), static_cast<int>(text.size()),
               text.data());
  std::fflush(stderr);
  MessageBoxW(nullptr, Widen(text).c_str(), Widen(title).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void Win32Backend::RunLoop(TApplication& application) {
  if (quit_requested_) return;
  pump_ = std::make_unique<TickPump>(application, [this] {
    if (main_window_ != nullptr) main_window_->Flush();
  });
  pump_->Arm();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        pump_.reset();
        return;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (quit_requested_) break;
    if (pump_->RunDue()) continue;
    MsgWaitForMultipleObjectsEx(0, nullptr, pump_->WaitMillis(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
  pump_.reset();
}

void Win32Backend::Quit() {
  quit_requested_ = true;
  // Ends the message loops of the open error boxes too, each in turn, and then the program's own.
  PostQuitMessage(0);
}

}  // namespace win32_backend

int RunProgram(int /*argc*/, char* /*argv*/[], void (*entry)(), std::size_t timer_capacity) {
  // Started without a console (from Explorer, or with a stream closed), a standard stream has no
  // handle: NUL stands in, as /dev/null does on Linux, so that a line written there goes nowhere.
  if (_get_osfhandle(_fileno(stdin)) < 0) std::freopen("NUL", "r", stdin);
  if (_get_osfhandle(_fileno(stdout)) < 0) std::freopen("NUL", "w", stdout);
  if (_get_osfhandle(_fileno(stderr)) < 0) std::freopen("NUL", "w", stderr);

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // A single-threaded apartment: a screen reader's calls to the form's accessible objects arrive
  // through the message loop, between ticks.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int code;
  {
    win32_backend::Win32Backend backend;
    SteadyClock clock;
    code = RunApplication(backend, clock, win32_backend::ExecutableName(), entry, timer_capacity);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
