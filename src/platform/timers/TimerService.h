#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Clock.h"

class TTimer;

// The system timers that TTimer runs on.
//
// - Time comes from the clock the service is given; nothing here sleeps or reads the real time.
// - A started timer is first due one interval after its start. When it fires, its next due time is
//   the previous due time plus the interval, or now plus the interval when that is already past:
//   a late timer fires once, not once per missed period.
// - Due timers fire in due-time order; timers due at the same time fire in the order they were
//   started. A timer keeps its place in that order across its ticks.
// - The interval must be positive; TTimer never starts a timer with a zero interval.
// - At most `capacity` timers run at once. Start beyond that is refused: it returns 0. The room for
//   them is taken when the service is made, so Start and Stop never allocate.
// - Start, Stop and each tick cost O(log n) in the number of running timers.
class TimerService {
 public:
  using Id = std::uint32_t;  // 0 is never a valid id
  // The order of a desktop system's per-process quota.
  static constexpr std::size_t kDefaultCapacity = 10000;

  explicit TimerService(const Clock& clock, std::size_t capacity = kDefaultCapacity);

  Id Start(TTimer* target, std::uint32_t interval_ms);
  void Stop(Id id);

  std::size_t RunningCount() const { return heap_.size(); }
  std::size_t Capacity() const { return capacity_; }
  const Clock& TimeSource() const { return clock_; }

  // The earliest due time, if any timer runs.
  std::optional<Millis> NextDue() const;
  // Takes the earliest timer that is due at `now`, re-arms it for its next period and returns it;
  // null when none is due.
  TTimer* PopDue(Millis now);

  // Called whenever a Start makes the earliest due time earlier, so that a sleeping loop can wake
  // sooner.
  void SetWakeUp(std::function<void()> wake_up) { wake_up_ = std::move(wake_up); }

 private:
  struct Entry {
    std::int64_t due;
    std::uint32_t order;  // start order, for ties
    Id id;
  };
  struct Slot {
    TTimer* target = nullptr;
    std::uint32_t interval = 0;
    std::uint32_t heap_index = 0;
  };

  static bool Before(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due < b.due : static_cast<std::int32_t>(a.order - b.order) < 0;
  }
  void Place(std::size_t index, const Entry& entry);
  void SiftUp(std::size_t index);
  void SiftDown(std::size_t index);

  const Clock& clock_;
  std::size_t capacity_;
  std::vector<Entry> heap_;
  std::vector<Slot> slots_;  // indexed by id - 1
  std::vector<Id> free_ids_;
  std::uint32_t next_order_ = 0;
  std::function<void()> wake_up_;
};
