#pragma once

#include <chrono>

// Where the timer service takes its time from. Milliseconds since an arbitrary start.
using Millis = std::chrono::milliseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Millis Now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  Millis Now() const override {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
  }
};

// A clock that moves only when told to, for tests.
class ManualClock final : public Clock {
 public:
  Millis Now() const override { return now_; }
  void Set(Millis now) { now_ = now; }
  void Advance(Millis by) { now_ += by; }

 private:
  Millis now_{0};
};
