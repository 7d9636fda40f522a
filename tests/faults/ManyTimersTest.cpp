// The program with thousands of timers on the real backend, offscreen: spawned and labelled before
// the loop starts, run for a moment, then closed as the window manager closes it. No handler may
// run after the close request, however many ticks are due when it comes. (The order in which the
// form then frees what it owns, and that it gives back every component, is Form1ShutdownTest's.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "OffscreenProgram.h"
#include "Watchdog.h"
#include "app/Unit1.h"
#include "platform/application/Application.h"
#include "platform/qt/QtBackend.h"
#include "support/Form1Probe.h"

namespace {

constexpr int kSpawned = 3000;

struct Snapshot {
  std::int32_t timer_count = 0;
  int components = 0;
  std::string status;
  std::vector<std::string> captions;
};

Snapshot Take() {
  Snapshot s;
  s.timer_count = TForm1Probe::TimerCount(*Form1);
  s.components = Form1->ComponentCount();
  s.status = Form1->Label1->Caption();
  for (int i = 0; i < Form1->ComponentCount(); ++i) {
    if (auto* label = dynamic_cast<TLabel*>(Form1->Components(i))) s.captions.emplace_back(label->Caption());
  }
  return s;
}

Snapshot g_at_close;
std::int64_t g_ticks_seen = 0;

void ScaleEntry() {
  Application->Initialize();
  Application->CreateForm(Form1);
  for (int i = 0; i < kSpawned; ++i) Form1->Timer1Timer(Form1->Timer1);
  for (int i = 0; i < Form1->ComponentCount(); ++i) {
    auto* timer = dynamic_cast<TTimer*>(Form1->Components(i));
    if (timer != nullptr && timer != Form1->Timer1) Form1->SpawnedTimerTimer(timer);
  }
  ASSERT_EQ(Form1->ComponentCount(), 3 + 2 * kSpawned);
  const Snapshot before_loop = Take();

  QTimer::singleShot(1500, [] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->windowTitle() == "Form1") {
        g_ticks_seen = TForm1Probe::TimerCount(*Form1);
        widget->close();  // the close request, as from the window's close box
        g_at_close = Take();
        return;
      }
    }
    ADD_FAILURE() << "no window titled Form1";
    Application->Terminate();
  });
  Application->Run();

  // The loop ran the handlers (Timer1 ticked, the labels moved on), and none ran after the request.
  const Snapshot after_loop = Take();
  EXPECT_GT(after_loop.timer_count, before_loop.timer_count);
  EXPECT_EQ(after_loop.timer_count, g_at_close.timer_count);
  EXPECT_EQ(after_loop.components, g_at_close.components);
  EXPECT_EQ(after_loop.status, g_at_close.status);
  EXPECT_TRUE(after_loop.captions == g_at_close.captions);
}

TEST(ManyTimers, ThousandsOfTimersCloseWithNoHandlerAfterTheRequest) {
  const Watchdog watchdog(std::chrono::seconds(240), "the run with thousands of timers");
  EXPECT_EQ(RunOffscreen(ScaleEntry), 0);
  std::printf("scale: %d spawned timers, %lld timers when closed\n", kSpawned, static_cast<long long>(g_ticks_seen));
}

}  // namespace
