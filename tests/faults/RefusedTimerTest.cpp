#include <gtest/gtest.h>

#include <string>

#include "app/Unit1.h"
#include "platform/objects/RunTime.h"
#include "support/FakeBackend.h"
#include "support/Form1Probe.h"

namespace {

constexpr std::size_t kCapacity = 8;  // Timer1 and seven spawned timers
constexpr int kStormTicks = 2000;     // over three minutes of refusals at ten ticks a second

// Every tick of Timer1 past the capacity is refused at its last step. Each refusal must leave the
// new timer exactly as far as the handler got, show one box, and stop nothing else.
TEST(RefusedTimers, LongStormShowsOneBoxPerTickAndLeavesEachTimerOwnedTaggedBoundAndIdle) {
  RandSeed() = 0;
  FakeApp app(kCapacity);
  app.application.CreateForm(Form1);
  const TNotifyEvent spawned_handler = TNotifyEvent::Bind<&TForm1::SpawnedTimerTimer>(Form1);

  int refusals = 0;
  for (int tick = 1; tick <= kStormTicks; ++tick) {
    const int components_before = Form1->ComponentCount();
    app.Run(100);
    ASSERT_EQ(TForm1Probe::TimerCount(*Form1), tick + 1);
    // The status line was written before the new timer existed, counting every earlier one,
    // refused or not.
    ASSERT_EQ(Form1->Label1->Caption(), Form1Status(tick, components_before));
    // The newest timer; a label made in the same round may follow it in the list.
    TTimer* timer = nullptr;
    for (int i = Form1->ComponentCount() - 1; i >= 0 && timer == nullptr; --i) {
      timer = dynamic_cast<TTimer*>(Form1->Components(i));
    }
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Owner(), Form1);
    EXPECT_EQ(timer->Tag(), tick + 1);
    EXPECT_EQ(timer->OnTimer(), spawned_handler);
    EXPECT_EQ(timer->Interval(), 100u);
    EXPECT_TRUE(timer->Enabled());
    const bool refused = tick >= static_cast<int>(kCapacity);
    ASSERT_EQ(timer->Running(), !refused) << "tick " << tick;
    if (refused) ++refusals;
    ASSERT_EQ(app.backend.boxes.size(), static_cast<std::size_t>(refusals)) << "tick " << tick;
  }

  for (const FakeBackend::Box& box : app.backend.boxes) {
    EXPECT_EQ(box.title, "satovi");
    EXPECT_EQ(box.text, "Not enough timers available.");
  }
  EXPECT_EQ(app.application.Timers().RunningCount(), kCapacity);
  EXPECT_TRUE(Form1->Timer1->Running());

  // The spawned timers that did get a system timer ticked all through the storm: each made its
  // label and shows the latest count; the refused ones never ticked and made none.
  const std::string latest = std::to_string(TForm1Probe::TimerCount(*Form1));
  int labels = 0;
  for (int i = 0; i < Form1->ComponentCount(); ++i) {
    if (auto* label = dynamic_cast<TLabel*>(Form1->Components(i)); label != nullptr && label != Form1->Label1) {
      ++labels;
      EXPECT_EQ(label->Caption(), latest) << label->Name();
    }
  }
  EXPECT_EQ(labels, static_cast<int>(kCapacity) - 1);
  for (int tag = 2; tag <= static_cast<int>(kCapacity); ++tag) {
    EXPECT_NE(TickLabel(*Form1, tag), nullptr) << tag;
  }
  EXPECT_EQ(TickLabel(*Form1, kCapacity + 1), nullptr);
}

}  // namespace
