#include "Win32Backend.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <io.h>

#include <cstdio>
#include <string>

#include "NativeCheckBox.h"
#include "NativeFormWindow.h"
#include "TickPump.h"
#include "Utf16.h"
#include "platform/application/Application.h"
#include "platform/application/CommandLine.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/objects/Exceptions.h"
#include "platform/accessibility/FormAccessibility.h"
#include "platform/application/Program.h"

namespace win32_backend {
namespace {

// The executable's file name without its folder; the layer makes the title of it.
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
  return Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

// The command line's answers as a windowed program on Windows gives them: its standard handles where
// whoever started it redirected them (a file, a pipe), else the console of the program that started
// it (a command prompt's), else a box for the answers and nowhere for a complaint. Lines end in CR LF.
class WindowsOutput final : public CommandLineOutput {
 public:
  ~WindowsOutput() override {
    if (console_ != INVALID_HANDLE_VALUE) CloseHandle(console_);
  }

  std::string WriteAnswer(std::string_view text) override {
    const HANDLE target = Target(STD_OUTPUT_HANDLE);
    if (target == INVALID_HANDLE_VALUE) {
      // A box wraps its text itself: the lines of a paragraph, made for a terminal, run on.
      std::string paragraphs(text);
      for (std::size_t i = 0; i + 1 < paragraphs.size(); ++i) {
        if (paragraphs[i] == '\n' && paragraphs[i + 1] >= 'a' && paragraphs[i + 1] <= 'z') paragraphs[i] = ' ';
      }
      const std::wstring wide = Widen(paragraphs);
      MessageBoxW(nullptr, wide.c_str(), Widen(TApplication::TitleFromPath(ExecutableName())).c_str(), MB_OK | MB_ICONINFORMATION);
      return {};
    }
    return Write(target, text);
  }

  void WriteComplaint(std::string_view line) override {
    const HANDLE target = Target(STD_ERROR_HANDLE);
    if (target != INVALID_HANDLE_VALUE) Write(target, std::string(line) + "\n");
  }

 private:
  HANDLE Target(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN) return handle;
    if (!attach_tried_) {
      attach_tried_ = true;
      if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        console_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
      }
    }
    return console_;
  }

  static std::string Write(HANDLE target, std::string_view text) {
    std::string crlf;
    for (const char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    DWORD mode = 0;
    BOOL done;
    if (GetConsoleMode(target, &mode)) {
      // A console shows UTF-16 as it is, whatever its code page.
      const std::wstring wide = Widen(crlf);
      DWORD written = 0;
      done = WriteConsoleW(target, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
             written == wide.size();
    } else {
      DWORD written = 0;
      done = WriteFile(target, crlf.data(), static_cast<DWORD>(crlf.size()), &written, nullptr) && written == crlf.size();
    }
    if (done) return {};
    const DWORD error = GetLastError();
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string reason = message != nullptr ? Narrow(message) : "error " + std::to_string(error);
    if (message != nullptr) LocalFree(message);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
    return reason.empty() ? "error " + std::to_string(error) : reason;
  }

  bool attach_tried_ = false;
  HANDLE console_ = INVALID_HANDLE_VALUE;
};

}  // namespace

Win32Backend::Win32Backend() = default;
Win32Backend::~Win32Backend() = default;

std::chrono::nanoseconds Win32Backend::ThreadTime() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return {};
  auto ticks = [](const FILETIME& time) {
    return (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);  // in steps of 100 ns
}

std::unique_ptr<FormWindow> Win32Backend::CreateFormWindow(TForm& form) {
  return std::make_unique<NativeFormWindow>(form, fonts_, boxes_);
}

std::unique_ptr<ControlWidget> Win32Backend::CreateWidget(std::string_view kind, TWindowedControl& control,
                                                         FormWindow& parent) {
  const HWND window = static_cast<NativeFormWindow&>(parent).Handle();
  if (kind == TCheckBox::kWidgetKind) return std::make_unique<NativeCheckBox>(static_cast<TCheckBox&>(control), window, fonts_);
  throw EComponentError("No widget of kind " + std::string(kind));
}

void Win32Backend::ShowErrorBox(std::string_view title, std::string_view text) {
  // Over the main form, whose input it blocks until it is answered.
  TForm* main_form = Application != nullptr ? Application->MainForm() : nullptr;
  auto* window = main_form != nullptr ? static_cast<NativeFormWindow*>(main_form->Window()) : nullptr;
  boxes_.Show(window != nullptr ? window->Handle() : nullptr, title, text);
}

void Win32Backend::ShowFatalErrorBox(std::string_view title, std::string_view text) {
  MessageBoxW(nullptr, Widen(text).c_str(), Widen(title).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

namespace {

// The window of the program's form that a window belongs to, if any.
NativeFormWindow* FormOf(const TApplication& application, HWND window) {
  if (window == nullptr) return nullptr;
  const HWND root = GetAncestor(window, GA_ROOT);
  for (TForm* form : application.Forms()) {
    auto* form_window = static_cast<NativeFormWindow*>(form->Window());
    if (form_window != nullptr && form_window->Handle() == root) return form_window;
  }
  return nullptr;
}

}  // namespace

void Win32Backend::RunLoop(TApplication& application) {
  if (quit_requested_) return;
  pump_ = std::make_unique<TickPump>(application);
  pump_->Arm();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        pump_.reset();
        return;
      }
      // The dialog keyboard on the form the message is for: Tab and Shift+Tab among its controls
      // (Space is the check box's own).
      if (NativeFormWindow* form = FormOf(application, message.hwnd); form != nullptr && IsDialogMessageW(form->Handle(), &message)) {
        continue;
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

int RunProcess(int argc, char* argv[], void (*entry)(), std::size_t timer_capacity) {
  {
    win32_backend::WindowsOutput output;
    if (const std::optional<int> code = HandleCommandLine(argc, argv, output)) return *code;
  }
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
  // Windows keeps the user's language in its settings, not in the environment: the words the
  // program adds for a reader follow it.
  wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH) > 0) {
    FormAccessibility::SetSystemLocale(win32_backend::Narrow(locale));
  }
  int code;
  {
    win32_backend::Win32Backend backend;
    SteadyClock clock;
    code = RunApplication(backend, clock, win32_backend::ExecutableName(), entry, timer_capacity);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
