#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win32_backend {

// The error boxes of the application: MessageBoxW, each in its modal loop, in which the timers go
// on (TickPump), so that a box opened by a tick can be followed by more, each over the one before,
// which it blocks. The newest box alone takes input.
//
// Each box is owned by the newest box there is, the first one by the main form, whatever window
// is active. The first box leaves the form enabled (the form enables itself again whenever a box
// disables it, NativeFormWindow), and the form drops its input while a box is open: a disabled window would
// not get the window manager's close request, and closing the main form must always end the
// program. Its quit message then ends every box's loop in turn.
//
// How many boxes a storm of errors may open, and when an error is counted into an open box instead,
// is the layer's ErrorStorm.
class ErrorBoxes {
 public:
  ErrorBoxes();
  ~ErrorBoxes();
  ErrorBoxes(const ErrorBoxes&) = delete;
  ErrorBoxes& operator=(const ErrorBoxes&) = delete;

  // Shows a box over owner and returns when it is answered or the program quits; or counts the
  // error into an open box. The title and text are UTF-8. Throws std::bad_alloc, and leaves the
  // system alone, while memory is short.
  void Show(HWND owner, std::string_view title, std::string_view text);

  std::size_t OpenCount() const { return open_.size(); }
  bool Open() const { return !open_.empty(); }

 private:
  struct Box {
    HWND window;  // null until the box's window is made
    std::string title;
    std::string text;
    std::int64_t repeats;
  };

  static LRESULT CALLBACK CbtHook(int code, WPARAM wparam, LPARAM lparam);
  static void SetText(HWND box, const std::wstring& text);

  HHOOK hook_;
  std::vector<Box> open_;  // oldest first
};

}  // namespace win32_backend
