#pragma once

#include <QObject>
#include <QTimer>

class TApplication;

namespace qt_backend {

// Delivers the timer service's ticks inside Qt's event loop. One precise single-shot timer sleeps
// until the next tick is due; due ticks then run in short slices (TApplication::kTickSlice), and
// between slices every pending input, paint and close event gets its turn, because the
// continuation is posted below Qt's own priorities. So a click or a close request waits at most
// one slice, however many ticks are due.
// The slice, the flush after it and the time to sleep are the layer's (TApplication::RunTickSlice,
// NextTickDelay); what is Qt's here is the sleeping and the continuation.
class TickPump final : public QObject {
 public:
  explicit TickPump(TApplication& application);
  ~TickPump() override;

  // Sleeps until the next due tick, unless a continuation is already on its way.
  void Arm();

 protected:
  bool event(QEvent* event) override;

 private:
  void RunSlice();

  TApplication& application_;
  QTimer wake_;
  bool continuation_posted_ = false;
  bool in_slice_ = false;
};

}  // namespace qt_backend
