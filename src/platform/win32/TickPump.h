#pragma once

#include <windows.h>


class TApplication;

namespace win32_backend {

// Delivers the timer service's ticks from Windows' message loops. Due ticks run in short slices
// (TApplication::kTickSlice); between slices the loop takes every pending message, input and paint
// included, so that a click or a close request waits at most one slice, however many ticks are
// due. Two ways in, one rule:
// - the program's own loop (Win32Backend::RunLoop) runs a slice whenever one is due and otherwise
//   sleeps in MsgWaitForMultipleObjectsEx until the next due tick or a message;
// - a loop that is not ours, such as a message box's or a window move's, gets one window timer
//   re-armed to the next due time, whose WM_TIMER runs the slice there.
// A slice may open a message box whose loop runs further slices inside it: the ticks go on while
// the box is open, as the system's own timers would. The slice, the flush after it and the time to
// sleep are the layer's (TApplication::RunTickSlice, NextTickDelay).
class TickPump {
 public:
  explicit TickPump(TApplication& application);
  ~TickPump();
  TickPump(const TickPump&) = delete;
  TickPump& operator=(const TickPump&) = delete;

  // Runs one slice if a tick is due; returns whether more are due at its end.
  bool RunDue();
  // How long the loop may sleep: until the next due tick, INFINITE while no timer runs.
  DWORD WaitMillis() const;
  // Sets the window timer to the next due tick, or stops it while no timer runs.
  void Arm();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  TApplication& application_;
  HWND window_;
};

}  // namespace win32_backend
