#pragma once

#include <algorithm>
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
// - A loop that is awake for a due tick may take along the timers due shortly after it (PopDue's
//   `along`): such a timer ticks up to EarlyAllowance before its due time, a twentieth of its
//   interval and at most kMostEarly, never more. So timers started microseconds apart on either
//   side of a millisecond step, or in a tick that ran a little late, share a wake-up instead of
//   waking the loop once each. The allowance counts from the tick the loop woke for, not from now,
//   so no timer ticks twice in one slice; a loop awake with nothing due delivers nothing early;
//   and a timer taken along keeps its due times, so its period stays its interval.
// - The interval must be positive; TTimer never starts a timer with a zero interval.
// - At most `capacity` timers run at once. Start beyond that is refused: it returns 0. The room for
//   them is taken when the service is made, so Start and Stop never allocate.
// - Start, Stop and each tick cost O(1) for timers that tick on time with one of a few intervals,
//   and O(log n) in the number of running timers at worst.
//
// Timers of the same interval that tick on time come due in the order in which they were started
// or last fired, so they wait in a queue, first in first out, and a tick moves the front of a queue
// to its back. A late tick re-armed from now, or a clock that went back, can give a timer a due
// time that does not go last in its queue; it goes last in another queue of its interval, up to
// kQueues in all, or else into a binary heap, as do timers of more intervals than there are
// queues. The earliest timer is the earliest of the queues' fronts and the heap's top, all ordered
// alike, so the order is the same as with one heap of every timer.
class TimerService {
 public:
  using Id = std::uint32_t;  // 0 is never a valid id
  // The order of a desktop system's per-process quota.
  static constexpr std::size_t kDefaultCapacity = 10000;

  explicit TimerService(const Clock& clock, std::size_t capacity = kDefaultCapacity);

  Id Start(TTimer* target, std::uint32_t interval_ms);
  void Stop(Id id);

  std::size_t RunningCount() const { return running_; }
  std::size_t Capacity() const { return capacity_; }
  const Clock& TimeSource() const { return clock_; }

  // The earliest due time, if any timer runs.
  std::optional<Millis> NextDue() const;
  // Takes the earliest timer that is due at `now`, re-arms it for its next period and returns it;
  // null when none is due. With `along`, the due time of a tick that the loop woke for (the earliest
  // when its slice began), the earliest is also taken when it is due no later than its
  // EarlyAllowance after `along`.
  TTimer* PopDue(Millis now, std::optional<Millis> along = std::nullopt);

  // Timers that a handler starts are due as long after the others as its tick ran late: a
  // millisecond step as a rule, now and then a few when the system ran the loop late. 5 ms take
  // those along; a twentieth of the interval keeps the early tick small beside the period, and
  // timers of less than 20 ms are never early.
  static constexpr std::int64_t kMostEarly = 5;
  static constexpr std::int64_t EarlyAllowance(std::uint32_t interval_ms) {
    return std::min<std::int64_t>(kMostEarly, interval_ms / 20);
  }

  // Called whenever a Start makes the earliest due time earlier, so that a sleeping loop can wake
  // sooner.
  void SetWakeUp(std::function<void()> wake_up) { wake_up_ = std::move(wake_up); }

 private:
  static constexpr std::size_t kQueues = 4;
  static constexpr Id kNone = 0;
  static constexpr Id kInHeap = 0xffffffff;  // in Slot::next: the timer is in the heap

  // One per id; 32 bytes, a timer's whole state. The slots of timers started one after another lie
  // one after another, and so do their places in a queue.
  struct Slot {
    TTimer* target = nullptr;  // null while the id is free
    std::int64_t due = 0;
    std::uint32_t interval = 0;
    std::uint32_t order = 0;  // start order, for ties
    Id next = kNone;  // the next in its queue, kInHeap, or the next free id
    Id prev = kNone;  // the one before in its queue, or its index in the heap
  };
  struct Queue {
    std::uint32_t interval = 0;
    Id head = kNone;
    Id tail = kNone;
  };

  static bool Before(const Slot& a, const Slot& b) {
    return a.due != b.due ? a.due < b.due : static_cast<std::int32_t>(a.order - b.order) < 0;
  }
  Slot& SlotOf(Id id) { return slots_[id - 1]; }
  const Slot& SlotOf(Id id) const { return slots_[id - 1]; }
  // The running timer that fires first, or kNone.
  Id Earliest() const;
  // Puts a running timer, out of every queue and the heap, in its place by its due time.
  void Insert(Id id);
  // Takes a running timer out of its queue or the heap.
  void Remove(Id id);
  // The queue that the timer can go last in: of its interval, the one with the latest last timer
  // that fires before it, or else an unused one; null when there is none.
  Queue* QueueFor(const Slot& slot);
  void HeapPush(Id id);
  void HeapRemove(std::size_t index);
  void HeapPlace(std::size_t index, Id id);
  void SiftUp(std::size_t index);
  void SiftDown(std::size_t index);

  const Clock& clock_;
  std::size_t capacity_;
  std::size_t running_ = 0;
  std::vector<Slot> slots_;  // indexed by id - 1
  Queue queues_[kQueues];
  std::vector<Id> heap_;
  Id free_ = kNone;  // the first free id, chained through Slot::next
  std::uint32_t next_order_ = 0;
  std::function<void()> wake_up_;
};
