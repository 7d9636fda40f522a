/*
 * Runs the application's timer ticks in slices, each begun by the single-shot timer or by a posted
 * continuation event. A slice that leaves work behind posts the next continuation; otherwise Arm
 * sets the timer for the next tick. Once the application has terminated, a slice schedules nothing
 * more.
 */
#include "TickPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

#include "platform/application/Application.h"

namespace qt_backend {
namespace {

const QEvent::Type kContinue = static_cast<QEvent::Type>(QEvent::registerEventType());
// Below Qt::LowEventPriority, so that Qt's own repaint requests go first.
constexpr int kContinuePriority = -100;

}  // namespace

TickPump::TickPump(TApplication& application) : application_(application) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, [this] { RunSlice(); });
  application_.Timers().SetWakeUp([this] {
    // A timer changed by a handler during a slice needs no arming here, because RunSlice
    // reschedules when the slice ends.
    if (!in_slice_) Arm();
  });
}

// The callback captures this, so it must not outlive the pump.
TickPump::~TickPump() { application_.Timers().SetWakeUp(nullptr); }

void TickPump::Arm() {
  if (continuation_posted_) return;
  const std::optional<Millis> delay = application_.NextTickDelay();
  if (!delay) {
    wake_.stop();
    return;
  }
  wake_.start(static_cast<int>(std::min<std::int64_t>(delay->count(), INT32_MAX)));
}

bool TickPump::event(QEvent* event) {
  if (event->type() != kContinue) return QObject::event(event);
  continuation_posted_ = false;
  RunSlice();
  return true;
}

void TickPump::RunSlice() {
  in_slice_ = true;
  const bool more = application_.RunTickSlice();
  in_slice_ = false;
  if (application_.Terminated()) return;
  if (more) {
    continuation_posted_ = true;
    QCoreApplication::postEvent(this, new QEvent(kContinue), kContinuePriority);
  } else {
    Arm();
  }
}

}  // namespace qt_backend
