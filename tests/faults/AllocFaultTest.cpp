// Fails one allocation inside one handler call, for every allocation the call makes in turn, and
// checks what each failure leaves behind. This executable replaces the global operator new, so that
// the product needs no seam for it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include "app/Unit1.h"
#include "platform/objects/PartPools.h"
#include "platform/objects/RunTime.h"
#include "support/FakeBackend.h"
#include "support/Form1Probe.h"

namespace {
// The allocation that fails, counted from the arming: 0 when disarmed.
long g_fail_at = 0;
long g_armed_count = 0;
bool g_failed = false;
std::size_t g_failed_size = 0;
// While set, every allocation fails.
bool g_refuse_all = false;
}  // namespace

void* operator new(std::size_t size) {
  if (g_refuse_all) throw std::bad_alloc();
  if (g_fail_at != 0 && ++g_armed_count == g_fail_at) {
    g_fail_at = 0;
    g_failed = true;
    g_failed_size = size;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

void Arm(long k) {
  g_armed_count = 0;
  g_failed = false;
  g_failed_size = 0;
  g_fail_at = k;
}
void Disarm() { g_fail_at = 0; }

// Components and their field parts come from pools that go to operator new only for a fresh block,
// so with parts to spare a handler's components would never meet a failure. While one of these
// lives, neither pool has a free part of any size: each size is taken until the pool has to ask for
// a block, which is refused. The parts taken are chained through their own first bytes, since
// nothing else may allocate meanwhile.
class EmptiedPools {
 public:
  EmptiedPools() {
    g_refuse_all = true;
    for (Pool& pool : pools_) {
      for (std::size_t i = 0; i < pool.heads.size(); ++i) {
        try {
          for (;;) {
            void* part = pool.allocate(SizeOf(i));
            *static_cast<void**>(part) = pool.heads[i];
            pool.heads[i] = part;
          }
        } catch (const std::bad_alloc&) {
        }
      }
    }
    g_refuse_all = false;
  }
  ~EmptiedPools() {
    for (Pool& pool : pools_) {
      for (std::size_t i = 0; i < pool.heads.size(); ++i) {
        while (void* part = pool.heads[i]) {
          pool.heads[i] = *static_cast<void**>(part);
          pool.free(part, SizeOf(i));
        }
      }
    }
  }
  EmptiedPools(const EmptiedPools&) = delete;
  EmptiedPools& operator=(const EmptiedPools&) = delete;

 private:
  struct Pool {
    void* (*allocate)(std::size_t);
    void (*free)(void*, std::size_t) noexcept;
    // Sizes up to 512 bytes, beyond the largest part the pools keep.
    std::array<void*, 64> heads{};
  };
  static std::size_t SizeOf(std::size_t i) { return 8 * (i + 1); }
  std::array<Pool, 2> pools_{Pool{component_fields::Allocate, component_fields::Free}, Pool{component_objects::Allocate, component_objects::Free}};
};

template <class T>
std::vector<T*> ComponentsOf(const TForm& form) {
  std::vector<T*> found;
  for (int i = 0; i < form.ComponentCount(); ++i) {
    if (auto* c = dynamic_cast<T*>(form.Components(i))) found.push_back(c);
  }
  return found;
}

// A program that has run `ticks` ticks of Timer1, with every timer but `keep` then disabled, so
// that the next step runs exactly one handler: Timer1's, or the first tick of the newest spawned
// timer.
class OneHandler {
 public:
  enum class Keep { Timer1, NewestSpawned };

  OneHandler(int ticks, Keep keep) {
    RandSeed() = 0;
    app.application.CreateForm(Form1);
    app.Run(100 * ticks);
    const auto timers = ComponentsOf<TTimer>(*Form1);
    for (TTimer* timer : timers) {
      const bool kept = keep == Keep::Timer1 ? timer == Form1->Timer1 : timer == timers.back();
      if (!kept) timer->SetEnabled(false);
    }
    target = keep == Keep::Timer1 ? Form1->Timer1 : timers.back();
  }

  // Runs the one handler with the k-th allocation failing; false when it made fewer. The pools
  // start empty, so that every component and field part the handler makes is one of the allocations.
  bool StepFailingAt(long k) {
    const EmptiedPools emptied;
    Arm(k);
    app.Step();
    Disarm();
    return g_failed;
  }

  FakeApp app;
  TTimer* target = nullptr;
};

// What a failed tick of Timer1 can leave, told apart by what the form shows.
enum class Timer1Left {
  Nothing,         // the status line and the counter as they were, no new timer
  Status,          // the status line written (its repaint failed to be asked for), the counter as it was
  StatusAndCount,  // the status line written and the counter raised, no new timer
  IdleTimer,       // and a new timer that holds no system timer, so it never ticks
  WholeTick,       // and a new timer running as every spawned timer does
};

struct Before {
  std::int32_t count;
  int components;
  std::string caption;
};

// Reads what the tick left, checking on the way that the state is one a user could meet: no count
// that the status line skips, and a new timer that either runs set up in full or does not run.
Timer1Left ReadTimer1Left(const TForm1& form, const Before& before) {
  const std::string status = Form1Status(before.count, before.components);
  const bool written = form.Label1->Caption() == status;
  if (!written) {
    EXPECT_EQ(form.Label1->Caption(), before.caption) << "a status line half written";
  }
  const std::int32_t count = TForm1Probe::TimerCount(form);
  EXPECT_TRUE(count == before.count || count == before.count + 1) << count;
  const bool counted = count == before.count + 1;
  EXPECT_TRUE(written || !counted) << "a count that the status line never showed";
  EXPECT_LE(form.ComponentCount(), before.components + 1);
  if (form.ComponentCount() == before.components) {
    if (counted) return Timer1Left::StatusAndCount;
    return written ? Timer1Left::Status : Timer1Left::Nothing;
  }

  EXPECT_TRUE(counted) << "a new timer without a count for it";
  auto* timer = dynamic_cast<TTimer*>(form.Components(before.components));
  EXPECT_NE(timer, nullptr);
  if (timer == nullptr) return Timer1Left::Nothing;
  EXPECT_EQ(timer->Owner(), &form);
  if (!timer->Running()) return Timer1Left::IdleTimer;
  EXPECT_EQ(timer->Tag(), count);
  EXPECT_EQ(timer->OnTimer(), TNotifyEvent::Bind<&TForm1::SpawnedTimerTimer>(const_cast<TForm1*>(&form)));
  EXPECT_EQ(timer->Interval(), 100u);
  return Timer1Left::WholeTick;
}

TEST(FailureInTimer1Timer, EachFailedAllocationLeavesTheEarlierStepsAndTheNextTickStartsAfresh) {
  // Some starting points, so that the lists and tables the handler appends to are met at
  // different fills.
  std::set<Timer1Left> seen;  // what the failures left, over all cases
  bool cold_part_refused = false, hot_part_refused = false;
  for (const int ticks : {0, 1, 2, 3, 5, 8, 13}) {
    for (long k = 1;; ++k) {
      SCOPED_TRACE("after " + std::to_string(ticks) + " ticks, allocation " + std::to_string(k) + " fails");
      OneHandler run(ticks, OneHandler::Keep::Timer1);
      const Before before{TForm1Probe::TimerCount(*Form1), Form1->ComponentCount(), std::string(Form1->Label1->Caption())};
      if (!run.StepFailingAt(k)) {
        EXPECT_EQ(ReadTimer1Left(*Form1, before), Timer1Left::WholeTick);
        EXPECT_TRUE(run.app.backend.boxes.empty());
        break;
      }
      const Timer1Left left = ReadTimer1Left(*Form1, before);
      ASSERT_NE(left, Timer1Left::WholeTick) << "the handler failed but its whole tick is done";
      seen.insert(left);
      if (g_failed_size == component_fields::kBlockBytes || g_failed_size == component_objects::kBlockBytes) {
        (g_failed_size == component_fields::kBlockBytes ? cold_part_refused : hot_part_refused) = true;
        EXPECT_EQ(left, Timer1Left::StatusAndCount) << "only making the timer takes a pool's block";
      }
      ASSERT_EQ(run.app.backend.boxes.size(), 1u);
      EXPECT_EQ(run.app.backend.boxes[0].title, "satovi");
      EXPECT_EQ(run.app.backend.boxes[0].text, "Out of memory.");
      EXPECT_TRUE(Form1->Timer1->Running());

      // The next tick runs the handler from its first step, on what the failed one left.
      const std::int32_t count_after = TForm1Probe::TimerCount(*Form1);
      const int components_after = Form1->ComponentCount();
      run.app.Step();
      EXPECT_EQ(Form1->Label1->Caption(), Form1Status(count_after, components_after));
      EXPECT_EQ(TForm1Probe::TimerCount(*Form1), count_after + 1);
      auto* next = dynamic_cast<TTimer*>(Form1->Components(Form1->ComponentCount() - 1));
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->Tag(), count_after + 1);
      EXPECT_TRUE(next->Running());
      EXPECT_EQ(run.app.backend.boxes.size(), 1u);
    }
  }
  // Building and writing the status line and making the timer allocate, so the failures left each
  // of these partial states. Starting the timer does not: the timer service took its room up front.
  for (const Timer1Left left : {Timer1Left::Nothing, Timer1Left::StatusAndCount}) {
    EXPECT_TRUE(seen.count(left)) << "no failure left state " << static_cast<int>(left);
  }
  EXPECT_FALSE(seen.count(Timer1Left::IdleTimer)) << "starting a timer failed for want of memory";
  EXPECT_TRUE(cold_part_refused) << "the new timer's field part never met a failure";
  EXPECT_TRUE(hot_part_refused) << "the new timer itself never met a failure";
}

// What a failed first tick of a spawned timer left, as the form shows it.
struct LabelOutcome {
  bool created = false;
  bool named = false;
  bool placed_on_form = false;
  bool visible = false;
  bool captioned = false;
};

LabelOutcome CheckFirstTick(const TForm1& form, int components_before, const std::string& name) {
  LabelOutcome outcome;
  outcome.created = form.ComponentCount() == components_before + 1;
  EXPECT_LE(form.ComponentCount(), components_before + 1);
  if (!outcome.created) return outcome;
  auto* label = dynamic_cast<TLabel*>(form.Components(components_before));
  EXPECT_NE(label, nullptr);
  if (label == nullptr) return outcome;
  EXPECT_EQ(label->Owner(), &form);
  outcome.named = label->Name() == name;
  EXPECT_TRUE(label->Name().empty() || outcome.named);
  // The name and the index of names agree, whatever step failed.
  EXPECT_EQ(form.FindComponent(name), outcome.named ? label : nullptr);
  outcome.placed_on_form = label->Parent() == &form;
  const auto& controls = form.Controls();
  EXPECT_EQ(std::count(controls.begin(), controls.end(), label), outcome.placed_on_form ? 1 : 0);
  outcome.visible = label->Visible();
  outcome.captioned = label->Caption() == std::to_string(TForm1Probe::TimerCount(form));
  if (!outcome.named) {
    // Failed before its name: owned, hidden, unnamed, without a parent.
    EXPECT_FALSE(outcome.visible);
    EXPECT_FALSE(outcome.placed_on_form);
    EXPECT_TRUE(label->Caption().empty());
  }
  if (!outcome.placed_on_form) {
    EXPECT_FALSE(outcome.visible);
  }
  return outcome;
}

TEST(FailureInSpawnedTimerTimer, EachFailedAllocationLeavesTheEarlierStepsAndTheNextTickStartsAfresh) {
  int unnamed_cases = 0;
  int named_cases = 0;
  bool cold_part_refused = false, hot_part_refused = false;
  // Naming allocates only when it grows the index of names, so the starting states run past
  // several of its growth points.
  for (int ticks = 1; ticks <= 40; ++ticks) {
    for (long k = 1;; ++k) {
      SCOPED_TRACE("after " + std::to_string(ticks) + " ticks, allocation " + std::to_string(k) + " fails");
      OneHandler run(ticks, OneHandler::Keep::NewestSpawned);
      TTimer& timer = *run.target;
      const std::string name = "MojaLabela" + std::to_string(timer.Tag());
      ASSERT_EQ(Form1->FindComponent(name), nullptr);
      const int components = Form1->ComponentCount();
      const bool failed = run.StepFailingAt(k);
      const LabelOutcome first = CheckFirstTick(*Form1, components, name);
      if (failed && (g_failed_size == component_fields::kBlockBytes || g_failed_size == component_objects::kBlockBytes)) {
        (g_failed_size == component_fields::kBlockBytes ? cold_part_refused : hot_part_refused) = true;
        EXPECT_FALSE(first.created) << "only making the label takes a pool's block";
      }
      if (!failed) {
        EXPECT_TRUE(first.created && first.named && first.placed_on_form && first.visible && first.captioned);
        EXPECT_TRUE(run.app.backend.boxes.empty());
        break;
      }
      ASSERT_EQ(run.app.backend.boxes.size(), 1u);
      EXPECT_EQ(run.app.backend.boxes[0].text, "Out of memory.");
      EXPECT_TRUE(timer.Running());

      // The next tick starts at step 1: it finds the named label and writes its caption, or makes
      // another when the failed tick did not get as far as naming one.
      run.app.Step();
      const std::string latest = std::to_string(TForm1Probe::TimerCount(*Form1));
      auto* label = dynamic_cast<TLabel*>(Form1->FindComponent(name));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->Caption(), latest);
      EXPECT_EQ(run.app.backend.boxes.size(), 1u);
      if (first.created && !first.named) {  // the label made by the failed tick stays behind
        ++unnamed_cases;
        EXPECT_EQ(Form1->ComponentCount(), components + 2);
        EXPECT_EQ(Form1->Components(components + 1), label);
        auto* orphan = static_cast<TLabel*>(Form1->Components(components));
        EXPECT_TRUE(orphan->Name().empty());
        EXPECT_FALSE(orphan->Visible());
        EXPECT_EQ(orphan->Parent(), nullptr);
        EXPECT_TRUE(label->Visible());
        EXPECT_EQ(label->Parent(), Form1);
      } else if (first.created) {
        ++named_cases;
        EXPECT_EQ(Form1->ComponentCount(), components + 1);
        EXPECT_EQ(Form1->Components(components), label);
      } else {
        EXPECT_EQ(Form1->ComponentCount(), components + 1);
        EXPECT_TRUE(label->Visible());
      }
    }
  }
  EXPECT_GT(unnamed_cases, 0);
  EXPECT_GT(named_cases, 0);
  EXPECT_TRUE(cold_part_refused) << "the new label's field part never met a failure";
  EXPECT_TRUE(hot_part_refused) << "the new label itself never met a failure";
}

}  // namespace
