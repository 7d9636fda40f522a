// The real backend in a long storm of refused timers: every tick of Timer1 is refused and shows an
// error. The program's time leaps from one due tick to the next, so that the real loop runs an hour
// of storm in seconds. Boxes stack up to their bound and then count the repeats; memory, the open
// windows and the stack of the loop stay flat, and a close request ends it all with no handler after
// it. SATOVI_STORM_MINUTES sets how much program time to run (default 10); figures are printed at
// the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "OffscreenProgram.h"
#include "Watchdog.h"
#include "app/Unit1.h"
#include "platform/application/Application.h"
#include "platform/application/ErrorStorm.h"
#include "platform/qt/QtBackend.h"
#include "support/Form1Probe.h"
#include "support/OpenBoxes.h"

namespace {

constexpr std::size_t kCapacity = 16;
constexpr std::size_t kBound = ErrorStorm::kMaxOpen;
constexpr Millis kMinute{60'000};

// Program time that never waits: whenever it is read, it moves on to the earliest due tick if that
// lies ahead. The timers keep their periods in program time while the loop runs flat out.
class LeapingClock final : public Clock {
 public:
  Millis Now() const override {
    if (timers_ != nullptr) {
      if (const auto next = timers_->NextDue(); next && *next > now_) now_ = *next;
    }
    return now_;
  }
  Millis Peek() const { return now_; }
  void Follow(const TimerService& timers) { timers_ = &timers; }

 private:
  mutable Millis now_{0};
  const TimerService* timers_ = nullptr;
};

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Storm {
  LeapingClock clock;
  int minutes = 10;
  Millis next_sample = kMinute;
  std::uintptr_t deepest = UINTPTR_MAX;
  std::uintptr_t shallowest = 0;
  long rss_after_first_minute = 0;
  long rss_at_end = 0;
  std::size_t boxes_at_end = 0;
  int windows_after_first_minute = 0;
  std::int32_t count_after_first_minute = 0;
  std::int32_t count_at_close = 0;
  std::string status_at_close;
};
Storm g_storm;

// Every refused tick so far is either a box of its own or counted into the newest one, which
// shows its count at most once a second: some of the latest may not show yet.
void CheckBoxes() {
  const std::int64_t refused = TForm1Probe::TimerCount(*Form1) - static_cast<std::int64_t>(kCapacity);
  const QList<QMessageBox*> boxes = OpenBoxes();
  ASSERT_EQ(static_cast<std::size_t>(boxes.size()), kBound);
  const QString plain = "Not enough timers available.";
  const std::int64_t counted = refused - static_cast<std::int64_t>(kBound);
  int counting = 0;
  const QString title = QString::fromStdString(Application->Title());
  const QRegularExpression with_count(R"(^Not enough timers available\. \(and ([0-9,]+) more\)$)");
  for (QMessageBox* box : boxes) {
    EXPECT_EQ(box->windowTitle(), title);
    const QRegularExpressionMatch match = with_count.match(box->text());
    if (match.hasMatch()) {
      ++counting;
      const std::int64_t shown = match.captured(1).remove(',').toLongLong();
      EXPECT_TRUE(shown >= 1 && shown <= counted) << shown << " of " << counted;
    } else {
      EXPECT_EQ(box->text(), plain);
    }
  }
  EXPECT_EQ(counting, counted > 0 ? 1 : 0) << counted;
}

// The spawned timers that have a system timer keep ticking behind the boxes.
void CheckLabelsAreRecent() {
  const std::int32_t count = TForm1Probe::TimerCount(*Form1);
  int labels = 0;
  for (int i = 0; i < Form1->ComponentCount(); ++i) {
    auto* label = dynamic_cast<TLabel*>(Form1->Components(i));
    if (label == nullptr || label == Form1->Label1) continue;
    ++labels;
    EXPECT_GE(std::stoi(std::string(label->Caption())), count - 1) << label->Name();
  }
  EXPECT_EQ(labels, static_cast<int>(kCapacity) - 1);
}

void Probe() {
  // Where this runs on the stack tells whether the loop that calls it is nested inside a box.
  volatile char here = 0;
  const auto address = reinterpret_cast<std::uintptr_t>(&here);
  g_storm.deepest = std::min(g_storm.deepest, address);
  g_storm.shallowest = std::max(g_storm.shallowest, address);
  if (g_storm.clock.Peek() < g_storm.next_sample) return;

  CheckBoxes();
  const int windows = static_cast<int>(QApplication::topLevelWidgets().size());
  if (g_storm.next_sample == kMinute) {
    CheckLabelsAreRecent();
    // From here on the storm runs as a user meets it, with the check box ticked, so that Timer1
    // runs at its full rate.
    Form1->CheckBox1->SetChecked(true);
    g_storm.rss_after_first_minute = ResidentKiB();
    g_storm.windows_after_first_minute = windows;
    g_storm.count_after_first_minute = TForm1Probe::TimerCount(*Form1);
  }
  EXPECT_EQ(windows, g_storm.windows_after_first_minute) << "minute " << g_storm.next_sample / kMinute;
  g_storm.next_sample += kMinute;
  if (g_storm.next_sample <= g_storm.minutes * kMinute && !testing::Test::HasFailure()) return;

  g_storm.rss_at_end = ResidentKiB();
  g_storm.boxes_at_end = OpenBoxes().size();
  g_storm.count_at_close = TForm1Probe::TimerCount(*Form1);
  g_storm.status_at_close = Form1->Label1->Caption();
  // The close request, as from the window's close box.
  static_cast<qt_backend::NativeFormWindow*>(Form1->Window())->close();
}

void StormEntry() {
  Application->Initialize();
  g_storm.clock.Follow(Application->Timers());
  Application->CreateForm(Form1);
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, Probe);
  probe.start(1);
  Application->Run();

  // No handler ran after the close request.
  EXPECT_EQ(TForm1Probe::TimerCount(*Form1), g_storm.count_at_close);
  EXPECT_EQ(Form1->Label1->Caption(), g_storm.status_at_close);
}

TEST(BoxStorm, AStormOfRefusedTimersKeepsBoxesMemoryWindowsAndStackFlatAndClosesAtOnce) {
  if (const char* minutes = std::getenv("SATOVI_STORM_MINUTES")) g_storm.minutes = std::atoi(minutes);
  ASSERT_GT(g_storm.minutes, 1);
  const Watchdog watchdog(std::chrono::seconds(60 + 10 * g_storm.minutes), "the box storm");

  const SteadyClock clock;
  const auto start = clock.Now();
  const int code = RunOffscreen(StormEntry, kCapacity, g_storm.clock);
  const auto elapsed = clock.Now() - start;

  EXPECT_EQ(code, 0);
  ASSERT_GT(g_storm.rss_at_end, 0) << "the storm did not run its course";
  // A nested loop per box would have cost about 1.5 KiB of stack for each.
  const auto spread = g_storm.shallowest - g_storm.deepest;
  EXPECT_LT(spread, 16u * 1024u);
  // What the storm keeps is the refused timers, which the form owns to the end: a timer and its
  // place in the list, about 80 bytes. One more box per thousand refusals would cost as much again.
  const std::int64_t refused = g_storm.count_at_close - static_cast<std::int64_t>(kCapacity);
  const double growth_per_tick = static_cast<double>(g_storm.rss_at_end - g_storm.rss_after_first_minute) * 1024 /
                                 std::max(1, g_storm.count_at_close - g_storm.count_after_first_minute);
#ifndef __SANITIZE_ADDRESS__  // whose quarantine holds on to freed memory
  EXPECT_LT(growth_per_tick, 200.0) << "bytes of memory per refused tick";
#endif
  std::printf("storm: %d program minutes in %.1f s, %lld refused ticks, %zu boxes and %d windows open; "
              "stack spread of the loop %zu bytes; resident %ld KiB after the first minute, %ld KiB at the end, "
              "%.0f bytes more per refused tick since\n",
              g_storm.minutes, static_cast<double>(elapsed.count()) / 1000.0, static_cast<long long>(refused),
              g_storm.boxes_at_end, g_storm.windows_after_first_minute, static_cast<std::size_t>(spread),
              g_storm.rss_after_first_minute, g_storm.rss_at_end, growth_per_tick);
}

}  // namespace
