#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace win32_backend {

// The error boxes of the application: MessageBoxW, each in its modal loop, in which the timers go
// on (TickPump), so that a box opened by a tick can be followed by more, each over the one before,
// which it blocks. The newest box alone takes input.
//
// The first box is owned by the main form but leaves it enabled, and the form drops its input
// while a box is open: a disabled window would not get the window manager's close request, and
// closing the main form must always end the program. Its quit message then ends every box's loop in
// turn.
class ErrorBoxes {
 public:
  // Enough that a user never meets it: errors that come now and then each get a box of their own.
  // A storm of refused timers opens ten boxes a second, each a window and a level of nested loops;
  // from this many on, an error is counted into the newest box that shows the same message.
  static constexpr std::size_t kMaxOpen = 100;

  ErrorBoxes();
  ~ErrorBoxes();
  ErrorBoxes(const ErrorBoxes&) = delete;
  ErrorBoxes& operator=(const ErrorBoxes&) = delete;

  // Shows a box over owner and returns when it is answered or the program quits; or counts the
  // error into an open box. Throws std::bad_alloc, and leaves the system alone, while memory is
  // short.
  void Show(HWND owner, const std::wstring& title, const std::wstring& text);

  std::size_t OpenCount() const { return open_.size(); }
  bool Open() const { return !open_.empty(); }

 private:
  struct Box {
    HWND window;  // null until the box is activated
    HWND owner;
    std::wstring title;
    std::wstring text;
    std::int64_t repeats;
  };

  static LRESULT CALLBACK CbtHook(int code, WPARAM wparam, LPARAM lparam);
  static void SetText(HWND box, const std::wstring& text);

  HHOOK hook_;
  std::vector<Box> open_;  // oldest first
};

// The text of a box that stands for repeats of its error as well: "Not enough timers available.
// (and 1,234 more)".
std::wstring WithRepeats(const std::wstring& text, std::int64_t repeats);

}  // namespace win32_backend
