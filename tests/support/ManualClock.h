#pragma once

#include "platform/timers/Clock.h"

// A clock that moves only when told to, for tests.
class ManualClock final : public Clock {
 public:
  Millis Now() const override { return now_; }
  void Set(Millis now) { now_ = now; }
  void Advance(Millis by) { now_ += by; }

 private:
  Millis now_{0};
};
