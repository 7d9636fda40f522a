#include "Timer.h"

#include "Application.h"
#include "Exceptions.h"

#include <utility>

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  if (id_ != 0) Application->Timers().Stop(id_);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  on_timer_ = handler;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  TimerService& timers = Application->Timers();
  if (id_ != 0) timers.Stop(std::exchange(id_, 0));
  if (!enabled_ || interval_ == 0 || !on_timer_) return;
  id_ = timers.Start(this, interval_);
  if (id_ == 0) throw EOutOfResources("Not enough timers available");
}

void TTimer::Tick() {
  if (enabled_ && on_timer_) on_timer_(this);
}
