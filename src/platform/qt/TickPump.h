#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class TApplication;

namespace qt_backend {

// Delivers the timer service's ticks inside Qt's event loop. One precise single-shot timer sleeps
// until the next tick is due; due ticks then run in short slices (TApplication::kTickSlice), and
// between slices every pending input, paint and close event gets its turn, because the
// continuation is posted below Qt's own priorities. So a click or a close request waits at most
// one slice, however many ticks are due.
// After each slice it calls after_slice, through which the windows hand what the slice changed to
// Qt; when a repaint may go is theirs to decide.
class TickPump final : public QObject {
 public:
  TickPump(TApplication& application, std::function<void()> after_slice);
  ~TickPump() override;

  // Sleeps until the next due tick, unless a continuation is already on its way.
  void Arm();

 protected:
  bool event(QEvent* event) override;

 private:
  void RunSlice();

  TApplication& application_;
  std::function<void()> after_slice_;
  QTimer wake_;
  bool continuation_posted_ = false;
  bool in_slice_ = false;
};

}  // namespace qt_backend
