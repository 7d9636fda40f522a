#include "TickPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <utility>

#include "platform/Application.h"

namespace qt_backend {
namespace {

const QEvent::Type kContinue = static_cast<QEvent::Type>(QEvent::registerEventType());
// Below Qt::LowEventPriority, so that Qt's own repaint requests go first.
constexpr int kContinuePriority = -100;

}  // namespace

TickPump::TickPump(TApplication& application, std::function<void()> after_slice)
    : application_(application), after_slice_(std::move(after_slice)) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  connect(&wake_, &QTimer::timeout, this, [this] { RunSlice(); });
  application_.Timers().SetWakeUp([this] {
    if (!in_slice_) Arm();
  });
}

TickPump::~TickPump() { application_.Timers().SetWakeUp(nullptr); }

void TickPump::Arm() {
  if (continuation_posted_) return;
  const auto next = application_.Timers().NextDue();
  if (!next) {
    wake_.stop();
    return;
  }
  const auto delay = *next - application_.Timers().GetClock().Now();
  wake_.start(static_cast<int>(std::clamp<std::int64_t>(delay.count(), 0, INT32_MAX)));
}

bool TickPump::event(QEvent* event) {
  if (event->type() != kContinue) return QObject::event(event);
  continuation_posted_ = false;
  RunSlice();
  return true;
}

void TickPump::RunSlice() {
  if (application_.Terminated()) return;
  in_slice_ = true;
  const Millis slice_end = application_.Timers().GetClock().Now() + TApplication::kTickSlice;
  const bool more = application_.DispatchTicks(slice_end);
  in_slice_ = false;
  if (application_.Terminated()) return;
  if (after_slice_) after_slice_();
  if (more) {
    continuation_posted_ = true;
    QCoreApplication::postEvent(this, new QEvent(kContinue), kContinuePriority);
  } else {
    Arm();
  }
}

}  // namespace qt_backend
