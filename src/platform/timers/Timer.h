#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/NotifyEvent.h"
#include "TimerService.h"

class StoredHandlers;
struct StoredPath;
struct StoredProperty;
template <class T>
struct PropertyRow;

// A component that calls OnTimer every Interval milliseconds while it is Enabled. It holds at most
// one system timer, and every change of Enabled, Interval or OnTimer replaces it: the running one is
// stopped and a new one started when the timer is enabled, has a handler and a nonzero interval.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return fields().enabled; }
  void SetEnabled(bool enabled);

  std::uint32_t Interval() const { return fields().interval; }
  void SetInterval(std::uint32_t interval);

  const TNotifyEvent& OnTimer() const { return fields().on_timer; }
  void SetOnTimer(TNotifyEvent handler);

  // Whether a system timer runs for this timer.
  bool Running() const { return fields().id != 0; }

  // One tick of the system timer: calls the handler with this timer as Sender.
  void Tick();

  // The properties a stored layout may set on a timer (PropertyTable.h), and the setting of one:
  // false when a timer has no property of that path.
  static std::span<const PropertyRow<TTimer>> StoredProperties();
  static bool SetStoredProperty(TTimer& timer, const StoredProperty& property, const StoredHandlers& handlers);
  // Where each row of the tables that SetStoredProperty looks through lies, this class's first.
  static void StoredPaths(std::vector<StoredPath>& paths);

 private:
  struct Fields : TComponent::Fields {
    // In this order the fields pack without gaps (the first one fills the base's tail).
    bool enabled = true;
    std::uint32_t interval = 1000;
    TimerService::Id id = 0;
    TNotifyEvent on_timer;
  };

  Fields& fields() const { return static_cast<Fields&>(TComponent::fields()); }
  void UpdateTimer();
};
