#include "Timer.h"

#include "platform/objects/ComponentClass.h"
#include "platform/objects/Exceptions.h"
#include "platform/application/ProgramServices.h"
#include "platform/layout/PropertyTable.h"

#include <utility>

TTimer::TTimer(TComponent* owner) : TComponent(owner, MakeCold<Cold>()) {
  static_assert(sizeof(Cold) == 48, "a timer's cold part packs without gaps");
}

TTimer::~TTimer() {
  if (cold().id != 0) RequiredServices("TTimer").Timers().Stop(cold().id);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == cold().enabled) return;
  cold().enabled = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t interval) {
  if (interval == cold().interval) return;
  cold().interval = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  cold().on_timer = handler;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  TimerService& timers = RequiredServices("TTimer").Timers();
  if (cold().id != 0) timers.Stop(std::exchange(cold().id, 0));
  if (!cold().enabled || cold().interval == 0 || !cold().on_timer) return;
  cold().id = timers.Start(this, cold().interval);
  if (cold().id == 0) throw EOutOfResources("Not enough timers available");
}

void TTimer::Tick() {
  if (cold().enabled && cold().on_timer) cold().on_timer(this);
}

[[maybe_unused]] static const bool kRegistered = ComponentClass::Register<TTimer>("TTimer");

std::span<const PropertyRow<TTimer>> TTimer::StoredProperties() {
  static constexpr PropertyRow<TTimer> kProperties[] = {
      Property<&TTimer::SetEnabled>("Enabled"),
      Property<&TTimer::SetInterval>("Interval"),
      Property<&TTimer::SetOnTimer>("OnTimer"),
      // Where the designer shows the timer's icon: checked, and of no effect at run time.
      IgnoredProperty<TTimer, std::int32_t>("Left"),
      IgnoredProperty<TTimer, std::int32_t>("Top"),
  };
  return kProperties;
}

void TTimer::StoredPaths(std::vector<StoredPath>& paths) {
  AppendStoredPaths("TTimer", StoredProperties(), paths);
}

bool TTimer::SetStoredProperty(TTimer& timer, const StoredProperty& property, const StoredHandlers& handlers) {
  return SetFromTable(StoredProperties(), timer, property, handlers);
}

static_assert(sizeof(TTimer) == 32, "a timer is only its hot part (see PartPools.h)");
