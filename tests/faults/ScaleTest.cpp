// The program with thousands of timers on the real backend, offscreen: spawned and labelled before
// the loop starts, run for a moment, then closed as the window manager closes it. No handler may
// run after the close request, and the form must free its controls first, then its timers newest
// first and Timer1 last. This executable replaces the global operator delete to see that order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <new>

#include "OffscreenProgram.h"
#include "Watchdog.h"
#include "app/Unit1.h"
#include "platform/Application.h"
#include "platform/qt/QtPlatform.h"
#include "support/Form1Probe.h"

namespace {

// The objects whose freeing is recorded, sorted by address, and the order in which they went.
// Filled before the recording starts, so that recording allocates nothing.
struct Watched {
  const void* address;
  int index;
  bool freed = false;  // its memory may be taken and given back again by others afterwards
};
std::vector<Watched> g_watched;
std::vector<int> g_freed;
bool g_recording = false;

void Record(void* p) {
  if (!g_recording || p == nullptr) return;
  const auto it = std::lower_bound(g_watched.begin(), g_watched.end(), p,
                                   [](const Watched& w, const void* q) { return w.address < q; });
  if (it == g_watched.end() || it->address != p || it->freed) return;
  it->freed = true;
  if (g_freed.size() < g_freed.capacity()) g_freed.push_back(it->index);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept {
  Record(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

constexpr int kSpawned = 3000;

enum class Kind { Control, Timer, Form };
std::vector<Kind> g_kinds;  // by index: the form's components in list order, then the form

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

  // Watch every component and the form itself as the application frees them.
  g_kinds.clear();
  g_watched.clear();
  for (int i = 0; i < Form1->ComponentCount(); ++i) {
    TComponent* component = Form1->Components(i);
    g_kinds.push_back(dynamic_cast<TControl*>(component) != nullptr ? Kind::Control : Kind::Timer);
    g_watched.push_back({component, i});
  }
  g_kinds.push_back(Kind::Form);
  g_watched.push_back({Form1, static_cast<int>(g_kinds.size()) - 1});
  std::sort(g_watched.begin(), g_watched.end(), [](const Watched& a, const Watched& b) { return a.address < b.address; });
  g_freed.clear();
  g_freed.reserve(g_kinds.size());
  g_recording = true;
}

TEST(Scale, ThousandsOfTimersCloseWithNoHandlerAfterTheRequestAndFreeInOrder) {
  const Watchdog watchdog(std::chrono::seconds(240), "the run with thousands of timers");
  const int code = RunOffscreen(ScaleEntry);
  g_recording = false;
  EXPECT_EQ(code, 0);
  std::printf("scale: %d spawned timers, %lld timers when closed\n", kSpawned, static_cast<long long>(g_ticks_seen));

  // Everything was freed once: the controls, then the timers from the newest to Timer1, then the form.
  ASSERT_EQ(g_freed.size(), g_kinds.size());
  std::size_t i = 0;
  const auto controls = std::count(g_kinds.begin(), g_kinds.end(), Kind::Control);
  EXPECT_GE(controls, 2 + kSpawned);
  for (; i < static_cast<std::size_t>(controls); ++i) {
    ASSERT_EQ(g_kinds[g_freed[i]], Kind::Control) << "freed in place " << i;
  }
  int previous_timer = INT32_MAX;
  for (; i + 1 < g_freed.size(); ++i) {
    ASSERT_EQ(g_kinds[g_freed[i]], Kind::Timer) << "freed in place " << i;
    EXPECT_LT(g_freed[i], previous_timer);
    previous_timer = g_freed[i];
  }
  EXPECT_EQ(previous_timer, 2) << "Timer1, the third component of the layout, goes last of the timers";
  EXPECT_EQ(g_kinds[g_freed.back()], Kind::Form);
}

}  // namespace
