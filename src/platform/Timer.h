#pragma once

#include <cstdint>

#include "Component.h"
#include "NotifyEvent.h"
#include "TimerService.h"

class TForm;
struct StoredProperty;

// A component that calls OnTimer every Interval milliseconds while it is Enabled. It holds at most
// one system timer, and every change of Enabled, Interval or OnTimer replaces it: the running one is
// stopped and a new one started when the timer is enabled, has a handler and a nonzero interval.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t interval);

  const TNotifyEvent& OnTimer() const { return on_timer_; }
  void SetOnTimer(TNotifyEvent handler);

  // Whether a system timer runs for this timer.
  bool Running() const { return id_ != 0; }

  // One tick of the system timer: calls the handler with this timer as Sender.
  void Tick();

  // Sets a property read from a stored layout, from the table in Timer.cpp; false when a timer has no
  // property of that path.
  static bool SetStoredProperty(TTimer& timer, const StoredProperty& property, TForm& form);

 private:
  void UpdateTimer();

  // In this order the fields pack without gaps (the first one fills the component's tail).
  std::uint32_t interval_ = 1000;
  TNotifyEvent on_timer_;
  TimerService::Id id_ = 0;
  bool enabled_ = true;
};
