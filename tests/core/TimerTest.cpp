#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/objects/Exceptions.h"
#include "platform/timers/Timer.h"
#include "platform/timers/TimerService.h"
#include "support/FakeBackend.h"

namespace {

using std::chrono::milliseconds;

// Records who ticked, and runs an action of the test inside the handler.
struct Recorder : TObject {
  std::vector<TObject*> ticks;
  std::function<void(TObject*)> action;
  // The sender is recorded before the action runs, because the action may delete it; nothing here
  // touches the sender afterwards.
  void OnTimer(TObject* sender) {
    ticks.push_back(sender);
    if (action) action(sender);
  }
  // The event is bound to this object, so a recorder has to outlive the ticks of every timer given
  // its handler.
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&Recorder::OnTimer>(this); }
};

// The service on its own: the targets are timers without handlers, which start nothing themselves.
class TimerServiceTest : public ::testing::Test {
 protected:
  // Timers are made on demand up to index i and held by pointer, so growth of the vector never
  // changes the address that an index stands for.
  TTimer* Target(int i) {
    while (static_cast<int>(targets_.size()) <= i) targets_.push_back(std::make_unique<TTimer>(nullptr));
    return targets_[static_cast<std::size_t>(i)].get();
  }
  // Pops everything due at now, in order.
  std::vector<TTimer*> DueAt(std::int64_t now) {
    clock.Set(milliseconds(now));
    // Popping also sets the next due time, which lies after now: a 100 ms timer popped at 200 is
    // next due at 300. So the loop ends, and a timer appears at most once per call.
    std::vector<TTimer*> due;
    while (TTimer* timer = service.PopDue(clock.Now())) due.push_back(timer);
    return due;
  }

  // Declared before the service, which is constructed from it.
  ManualClock clock;
  TimerService service{clock, 4};

 private:
  std::vector<std::unique_ptr<TTimer>> targets_;
};

TEST_F(TimerServiceTest, DueTimersFireInDueOrderAndTiesInStartOrder) {
  service.Start(Target(0), 300);
  service.Start(Target(1), 100);
  service.Start(Target(2), 200);
  service.Start(Target(3), 100);
  EXPECT_EQ(service.NextDue(), milliseconds(100));
  EXPECT_EQ(DueAt(99), std::vector<TTimer*>{});
  EXPECT_EQ(DueAt(100), (std::vector<TTimer*>{Target(1), Target(3)}));
  // Both are due again at 200 with Target(2): the order of their start holds across ticks.
  EXPECT_EQ(DueAt(200), (std::vector<TTimer*>{Target(1), Target(2), Target(3)}));
  // Target(0) has its first tick here but leads the tie, since it was started first. Target(2)
  // ticked at 200 and is not due before 400.
  EXPECT_EQ(DueAt(300), (std::vector<TTimer*>{Target(0), Target(1), Target(3)}));
}

TEST_F(TimerServiceTest, NextDueTimeFollowsThePeriodOrNowWhenLate) {
  struct Row {
    std::int64_t fired_at;   // first due at 100
    std::int64_t next_due;
  };
  const Row rows[] = {
      {100, 200},  // on time
      {150, 200},  // late within a period: the phase is kept
      {199, 200},
      {200, 300},  // a period missed: fires once, then one interval from now
      {350, 450},
      {1000, 1100},
  };
  // The next due time is the old one plus the period if that is still ahead, otherwise now plus
  // the period. Fired at 150, 100 + 100 = 200 is ahead and stays; fired at 200 it is no longer
  // ahead, so 200 + 100 = 300.
  for (const Row& row : rows) {
    // These two hide the fixture's members, so every row begins at time zero with nothing started.
    ManualClock clock;
    TimerService service(clock, 4);
    service.Start(Target(0), 100);
    clock.Set(milliseconds(row.fired_at));
    EXPECT_EQ(service.PopDue(clock.Now()), Target(0)) << row.fired_at;
    EXPECT_EQ(service.PopDue(clock.Now()), nullptr) << "a late timer fires once, at " << row.fired_at;
    EXPECT_EQ(service.NextDue(), milliseconds(row.next_due)) << row.fired_at;
  }
}

// A loop awake for a tick takes along the timers due shortly after it: a twentieth of their
// interval, at most 5 ms, counted from the tick it woke for.
TEST_F(TimerServiceTest, TimersDueShortlyAfterTheTickTheLoopWokeForGoAlongWithIt) {
  struct Row {
    std::uint32_t interval;  // of the second timer; the first ticks every 100 ms, due at 100
    std::int64_t after;      // the second is due this long after the first
    bool along;              // taken along at 100
  };
  const Row rows[] = {
      {100, 0, true},  {100, 1, true},  {100, 5, true},  {100, 6, false},  // microseconds apart, a step, a few
      {60, 3, true},   {59, 3, false},  {59, 2, true},   {19, 1, false},   // a twentieth of the interval
      {1000, 5, true}, {1000, 6, false},                                   // and never more than 5 ms
  };
  for (const Row& row : rows) {
    ManualClock clock;
    TimerService service(clock, 4);
    service.Start(Target(0), 100);
    clock.Set(milliseconds(100 + row.after - row.interval));
    service.Start(Target(1), row.interval);
    clock.Set(milliseconds(100));
    const std::optional<Millis> along = service.NextDue();
    ASSERT_EQ(service.PopDue(clock.Now(), along), Target(0));
    EXPECT_EQ(service.PopDue(clock.Now(), along), row.along ? Target(1) : nullptr) << row.interval << ", " << row.after;
    // Taken early or not, the second keeps its own due times.
    EXPECT_EQ(service.NextDue(), milliseconds(std::min<std::int64_t>(200, 100 + row.after + (row.along ? row.interval : 0))))
        << row.interval << ", " << row.after;
  }
}

TEST_F(TimerServiceTest, NoTimerGoesAlongOutOfOrderOrTwiceInOneSlice) {
  // Due at 101 both, the one that may not tick early goes first and holds the other back.
  clock.Set(milliseconds(0));
  service.Start(Target(0), 100);
  clock.Set(milliseconds(91));
  service.Start(Target(1), 10);
  clock.Set(milliseconds(1));
  service.Start(Target(2), 100);
  clock.Set(milliseconds(100));
  std::optional<Millis> along = service.NextDue();
  EXPECT_EQ(service.PopDue(clock.Now(), along), Target(0));
  EXPECT_EQ(service.PopDue(clock.Now(), along), nullptr);
  EXPECT_EQ(DueAt(101), (std::vector<TTimer*>{Target(1), Target(2)}));

  // Late by 99 ms, a timer ticks and is due again 1 ms later; that is not within the allowance of
  // the tick the slice woke for, so it does not tick twice at once.
  ManualClock late_clock;
  TimerService late(late_clock, 4);
  late.Start(Target(3), 100);
  late_clock.Set(milliseconds(199));
  along = late.NextDue();
  EXPECT_EQ(late.PopDue(late_clock.Now(), along), Target(3));
  EXPECT_EQ(late.PopDue(late_clock.Now(), along), nullptr);
  EXPECT_EQ(late.NextDue(), milliseconds(200));
}

TEST_F(TimerServiceTest, RefusesStartsBeyondCapacityUntilOneStops) {
  std::vector<TimerService::Id> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(service.Start(Target(i), 100));
  for (TimerService::Id id : ids) EXPECT_NE(id, 0u);
  // The service reports a refusal by the id 0, not by an exception, and the timers already running
  // are unaffected.
  EXPECT_EQ(service.Start(Target(4), 100), 0u);
  EXPECT_EQ(service.RunningCount(), 4u);
  service.Stop(ids[1]);
  const TimerService::Id again = service.Start(Target(4), 50);
  EXPECT_NE(again, 0u);
  EXPECT_EQ(DueAt(50), std::vector<TTimer*>{Target(4)});
  // Target(4) ticked at 50 and is due again at 100. It comes last because it was started last,
  // although it took the place freed by Target(1).
  EXPECT_EQ(DueAt(100), (std::vector<TTimer*>{Target(0), Target(2), Target(3), Target(4)}));
}

TEST_F(TimerServiceTest, StoppedTimersLeaveTheOrderAtAnyPlace) {
  std::vector<TimerService::Id> ids;
  for (int i = 0; i < 4; ++i) ids.push_back(service.Start(Target(i), 100 + 10 * i));
  service.Stop(ids[0]);  // the earliest
  service.Stop(ids[2]);  // from the middle
  EXPECT_EQ(service.NextDue(), milliseconds(110));
  EXPECT_EQ(DueAt(200), (std::vector<TTimer*>{Target(1), Target(3)}));
  // The ids still work after a tick: being rescheduled does not give a timer a new one.
  service.Stop(ids[1]);
  service.Stop(ids[3]);
  EXPECT_EQ(service.NextDue(), std::nullopt);
  EXPECT_EQ(service.RunningCount(), 0u);
}

TEST_F(TimerServiceTest, WakesTheLoopOnlyWhenTheEarliestDueTimeMovesEarlier) {
  int wakes = 0;
  service.SetWakeUp([&] { ++wakes; });
  service.Start(Target(0), 100);
  // The first start counts as a move to an earlier time, since nothing was due before it.
  EXPECT_EQ(wakes, 1);
  service.Start(Target(1), 200);
  EXPECT_EQ(wakes, 1);
  service.Start(Target(2), 50);
  EXPECT_EQ(wakes, 2);
}

// The service against a model of the contract, one list of every running timer ordered by due time
// and start order, over random runs: timers of one interval that tick on time, late ticks that
// re-arm from now, ticks taken a few at a time as a loop's slices take them, more intervals than
// the service keeps queues for, stops anywhere, restarts and a clock that goes back.
TEST_F(TimerServiceTest, AnyMixOfStartsStopsAndLateTicksFiresInTheModelsOrder) {
  struct Model {
    struct Running {
      TimerService::Id id;
      TTimer* target;
      std::int64_t due;
      std::uint32_t interval;
      std::uint32_t order;
    };
    std::vector<Running> running;
    std::uint32_t next_order = 0;
    std::vector<Running>::iterator Earliest() {
      return std::min_element(running.begin(), running.end(), [](const Running& a, const Running& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
      });
    }
  };
  struct Mix {
    std::vector<std::uint32_t> intervals;
    int late_every;    // one step in this many jumps past several periods
    int stop_every;    // one step in this many stops a timer
    int back_every;    // one step in this many sets the clock back (0: never)
  };
  const Mix mixes[] = {
      {{100}, 0, 0, 0},
      {{100}, 5, 7, 0},
      {{100, 100, 100, 40}, 4, 5, 0},
      {{100, 30, 70, 250, 15, 100, 1000}, 3, 4, 0},
      {{100, 50}, 6, 6, 9},
  };
  for (std::size_t m = 0; m < std::size(mixes); ++m) {
    const Mix& mix = mixes[m];
    constexpr std::size_t kCapacity = 64;
    ManualClock clock;
    TimerService service(clock, kCapacity);
    Model model;
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(m);
    auto random = [&](std::uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    std::int64_t now = 0;
    for (int step = 0; step < 3000; ++step) {
      const std::string where = "mix " + std::to_string(m) + ", step " + std::to_string(step);
      const std::uint32_t act = random(10);
      if (act < 3 && model.running.size() < kCapacity) {
        const std::uint32_t interval = mix.intervals[random(static_cast<std::uint32_t>(mix.intervals.size()))];
        TTimer* target = Target(static_cast<int>(random(kCapacity)));
        const TimerService::Id id = service.Start(target, interval);
        ASSERT_NE(id, 0u) << where;
        model.running.push_back({id, target, now + interval, interval, model.next_order++});
      } else if (act == 3 && mix.stop_every != 0 && random(static_cast<std::uint32_t>(mix.stop_every)) == 0 &&
                 !model.running.empty()) {
        const auto stopped = model.running.begin() + random(static_cast<std::uint32_t>(model.running.size()));
        service.Stop(stopped->id);
        model.running.erase(stopped);
      } else {
        if (mix.back_every != 0 && random(static_cast<std::uint32_t>(mix.back_every)) == 0) {
          now -= random(60);
        } else if (mix.late_every != 0 && random(static_cast<std::uint32_t>(mix.late_every)) == 0) {
          now += 100 + random(400);
        } else {
          now += random(30);
        }
        clock.Set(milliseconds(now));
        // All that is due, or only the first few, as a slice of the loop would leave the rest.
        const std::uint32_t most = random(3) == 0 ? 1 + random(4) : 1000;
        for (std::uint32_t popped = 0; popped < most; ++popped) {
          const auto next = model.Earliest();
          const bool due = next != model.running.end() && next->due <= now;
          TTimer* fired = service.PopDue(clock.Now());
          ASSERT_EQ(fired, due ? next->target : nullptr) << where;
          if (!due) break;
          next->due += next->interval;
          if (next->due <= now) next->due = now + next->interval;
        }
      }
      const auto next = model.Earliest();
      ASSERT_EQ(service.NextDue(), next == model.running.end() ? std::nullopt : std::optional<Millis>(next->due))
          << where;
      ASSERT_EQ(service.RunningCount(), model.running.size()) << where;
    }
  }
}

// TTimer on the application's service.
class TTimerTest : public ::testing::Test {
 protected:
  TimerService& Service() { return app.application.Timers(); }
  std::optional<Millis> NextDue() { return Service().NextDue(); }
  FakeApp app{3};
  const std::unique_ptr<TComponent> owner_made = std::make_unique<TComponent>(nullptr);
  TComponent& owner = *owner_made;
  Recorder recorder;
};

TEST_F(TTimerTest, StartsEnabledWithASecondAndNoHandlerAndNoSystemTimer) {
  const auto timer_made = std::make_unique<TTimer>(&owner);
  TTimer& timer = *timer_made;
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_FALSE(timer.OnTimer());
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(Service().RunningCount(), 0u);
}

TEST_F(TTimerTest, RunsOnlyWhenEnabledWithAHandlerAndANonzeroInterval) {
  struct Row {
    bool enabled;
    std::uint32_t interval;
    bool handler;
    bool running;
  };
  const Row rows[] = {
      {true, 100, true, true},   {false, 100, true, false}, {true, 0, true, false},
      {true, 100, false, false}, {false, 0, false, false},
  };
  for (const Row& row : rows) {
    const auto timer_made = std::make_unique<TTimer>(&owner);
    TTimer& timer = *timer_made;
    timer.SetEnabled(row.enabled);
    timer.SetInterval(row.interval);
    if (row.handler) timer.SetOnTimer(recorder.Handler());
    EXPECT_EQ(timer.Running(), row.running) << row.enabled << row.interval << row.handler;
  }
  EXPECT_EQ(Service().RunningCount(), 0u) << "a freed timer stops its system timer";
}

TEST_F(TTimerTest, EveryChangeRestartsTheSystemTimerAndTheSameEnabledDoesNothing) {
  const auto timer_made = std::make_unique<TTimer>(&owner);
  TTimer& timer = *timer_made;
  timer.SetOnTimer(recorder.Handler());
  EXPECT_EQ(NextDue(), milliseconds(1000));

  struct Row {
    std::int64_t at;
    std::function<void()> change;
    std::optional<std::int64_t> next_due;
  };
  const Row rows[] = {
      {100, [&] { timer.SetInterval(500); }, 600},
      {200, [&] { timer.SetInterval(500); }, 600},                 // the same interval: nothing
      {300, [&] { timer.SetEnabled(true); }, 600},                 // the same Enabled: nothing
      {400, [&] { timer.SetOnTimer(recorder.Handler()); }, 900},   // the same handler still restarts
      {500, [&] { timer.SetEnabled(false); }, std::nullopt},
      {600, [&] { timer.SetInterval(200); }, std::nullopt},        // disabled: stays stopped
      {700, [&] { timer.SetEnabled(true); }, 900},
      {800, [&] { timer.SetOnTimer({}); }, std::nullopt},
      {850, [&] { timer.SetOnTimer(recorder.Handler()); }, 1050},
      {900, [&] { timer.SetInterval(0); }, std::nullopt},
  };
  for (const Row& row : rows) {
    app.clock.Set(milliseconds(row.at));
    row.change();
    EXPECT_EQ(NextDue(), row.next_due ? std::optional<Millis>(milliseconds(*row.next_due)) : std::nullopt) << row.at;
    EXPECT_EQ(Service().RunningCount(), row.next_due ? 1u : 0u) << row.at;
  }
  EXPECT_TRUE(recorder.ticks.empty());
}

TEST_F(TTimerTest, ATickCallsTheHandlerWithTheTimerAsSender) {
  const auto timer_made = std::make_unique<TTimer>(&owner);
  TTimer& timer = *timer_made;
  timer.SetInterval(100);
  timer.SetOnTimer(recorder.Handler());
  app.Run(350);
  EXPECT_EQ(recorder.ticks, (std::vector<TObject*>{&timer, &timer, &timer}));
}

TEST_F(TTimerTest, ARefusedSystemTimerRaisesAndLeavesTheTimerEnabledButStopped) {
  std::vector<std::unique_ptr<TTimer>> timers;
  for (int i = 0; i < 3; ++i) {
    timers.push_back(std::make_unique<TTimer>(&owner));
    timers.back()->SetOnTimer(recorder.Handler());
  }
  const auto refused_made = std::make_unique<TTimer>(&owner);
  TTimer& refused = *refused_made;
  try {
    refused.SetOnTimer(recorder.Handler());
    FAIL() << "no error";
  } catch (const EOutOfResources& error) {
    EXPECT_STREQ(error.what(), "Not enough timers available");
  }
  EXPECT_TRUE(refused.Enabled());
  EXPECT_TRUE(refused.OnTimer());
  EXPECT_FALSE(refused.Running());
  EXPECT_EQ(Service().RunningCount(), 3u);
  // It is not retried on its own; a later change may succeed once a system timer is free.
  timers.pop_back();
  app.Run(2000);
  EXPECT_FALSE(refused.Running());
  refused.SetInterval(100);
  EXPECT_TRUE(refused.Running());
}

// A handler may free or stop any timer, its own included, while others are due at the same time.
TEST_F(TTimerTest, AHandlerMayFreeOrStopAnyDueTimer) {
  enum class Act { FreeOther, StopOther, FreeOwn, StopOwn };
  struct Row {
    Act act;
    std::size_t other_ticks;  // ticks of the second timer, due together with the first, in 250 ms
    std::size_t first_ticks;
  };
  // In 250 ms there are ticks at 100 and 200. A timer that stops or frees itself gets only the
  // first, and its neighbour gets both.
  const Row rows[] = {
      {Act::FreeOther, 0, 2},
      {Act::StopOther, 0, 2},
      {Act::FreeOwn, 2, 1},
      {Act::StopOwn, 2, 1},
  };
  for (const Row& row : rows) {
    // The recorders live for one row, so the timers bound to them must be freed before the row
    // ends.
    Recorder first_recorder;
    Recorder other_recorder;
    auto* first = new TTimer(&owner);
    auto* other = new TTimer(&owner);
    for (auto [timer, rec] : {std::pair{first, &first_recorder}, std::pair{other, &other_recorder}}) {
      timer->SetEnabled(false);
      timer->SetInterval(100);
      timer->SetOnTimer(rec->Handler());
    }
    // Started first, this timer wins the tie at 100, so its action runs while the other is due but
    // has not ticked yet.
    first->SetEnabled(true);
    other->SetEnabled(true);
    TTimer* other_alive = other;
    first_recorder.action = [&](TObject* sender) {
      auto* self = static_cast<TTimer*>(sender);
      switch (row.act) {
        case Act::FreeOther:
          // The pointer is cleared as the timer is freed, so the second tick, at 200, deletes
          // null, which does nothing.
          delete std::exchange(other_alive, nullptr);
          break;
        case Act::StopOther:
          other_alive->SetEnabled(false);
          break;
        case Act::FreeOwn:
          delete self;
          break;
        case Act::StopOwn:
          self->SetEnabled(false);
          break;
      }
    };
    app.Run(250);
    EXPECT_EQ(first_recorder.ticks.size(), row.first_ticks) << static_cast<int>(row.act);
    EXPECT_EQ(other_recorder.ticks.size(), row.other_ticks) << static_cast<int>(row.act);
    // Everything left is freed with the owner; stop all to make the next row start clean.
    while (owner.ComponentCount() > 0) delete owner.Components(owner.ComponentCount() - 1);
    EXPECT_EQ(Service().RunningCount(), 0u);
  }
}

}  // namespace
