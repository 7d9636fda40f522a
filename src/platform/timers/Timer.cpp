/*
 * Keeps a component's entry in the timer service in step with its properties. Changes made through
 * the setters end in UpdateTimer, which drops the running entry and starts another if the timer
 * can tick. Stored layouts go through the same setters by way of the property table.
 */
#include "Timer.h"

#include "platform/objects/ComponentClass.h"
#include "platform/objects/Exceptions.h"
#include "platform/application/ProgramServices.h"
#include "platform/layout/PropertyTable.h"

#include <utility>

TTimer::TTimer(TComponent* owner) : TComponent(owner, MakeFields<Fields>()) {
  static_assert(sizeof(Fields) == 48, "a timer's field part packs without gaps");
}

TTimer::~TTimer() {
  if (fields().id != 0) RequiredServices("TTimer").Timers().Stop(fields().id);
}

void TTimer::SetEnabled(bool enabled) {
  // Setting the same value again returns early, so it does not restart the interval already under
  // way.
  if (enabled == fields().enabled) return;
  fields().enabled = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t interval) {
  if (interval == fields().interval) return;
  fields().interval = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  // There is no test for an unchanged handler here: assigning even the same one restarts the
  // interval.
  fields().on_timer = handler;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  TimerService& timers = RequiredServices("TTimer").Timers();
  // The id is zeroed before Stop is called, so it never names a stopped timer if the method then
  // returns early or throws.
  if (fields().id != 0) timers.Stop(std::exchange(fields().id, 0));
  if (!fields().enabled || fields().interval == 0 || !fields().on_timer) return;
  fields().id = timers.Start(this, fields().interval);
  // Start reports failure as id 0. The property that was just set keeps its new value when this
  // throws, and Running() is false.
  if (fields().id == 0) throw EOutOfResources("Not enough timers available");
}

void TTimer::Tick() {
  if (fields().enabled && fields().on_timer) fields().on_timer(this);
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

static_assert(sizeof(TTimer) == 16, "a timer is only its object part (see PartPools.h)");
