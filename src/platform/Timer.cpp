/*
 * Keeps a component's system timer in step with its settings: the setters store a value and leave
 * the rest to UpdateTimer, and ticks come back through Tick to the handler. A zero id means that
 * no system timer runs, which the destructor relies on.
 */
#include "Timer.h"

#include "Application.h"
#include "Exceptions.h"
#include "PropertyTable.h"

#include <utility>

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  if (id_ != 0) RequiredApplication("TTimer").Timers().Stop(id_);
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
  // An equal handler is not filtered out here, so setting the same one again still replaces the
  // system timer.
  on_timer_ = handler;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  TimerService& timers = RequiredApplication("TTimer").Timers();
  // The id is cleared before anything can return or throw, so the destructor does not stop the
  // same timer twice.
  if (id_ != 0) timers.Stop(std::exchange(id_, 0));
  if (!enabled_ || interval_ == 0 || !on_timer_) return;
  id_ = timers.Start(this, interval_);
  if (id_ == 0) throw EOutOfResources("Not enough timers available");
}

void TTimer::Tick() {
  if (enabled_ && on_timer_) on_timer_(this);
}

bool TTimer::SetStoredProperty(TTimer& timer, const StoredProperty& property, TForm& form) {
  static constexpr PropertyRow<TTimer> kProperties[] = {
      Property<&TTimer::SetEnabled>("Enabled"),
      Property<&TTimer::SetInterval>("Interval"),
      Property<&TTimer::SetOnTimer>("OnTimer"),
      // Where the designer shows the timer's icon: checked, and of no effect at run time.
      IgnoredProperty<TTimer, std::int32_t>("Left"),
      IgnoredProperty<TTimer, std::int32_t>("Top"),
  };
  return SetFromTable(kProperties, timer, property, form);
}
