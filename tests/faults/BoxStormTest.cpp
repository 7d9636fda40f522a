// The real backend in a storm of refused timers: every tick of Timer1 opens one more error box,
// and none of them may cost a nested event loop. SATOVI_STORM_BOXES sets how many boxes to wait
// for (default 60); figures for the stack and the memory are printed at the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "OffscreenProgram.h"
#include "Watchdog.h"
#include "app/Unit1.h"
#include "platform/Application.h"
#include "platform/qt/QtPlatform.h"

class TForm1Probe {
 public:
  static std::int32_t TimerCount(const TForm1& form) { return form.TimerCount; }
};

namespace {

constexpr std::size_t kCapacity = 16;

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::vector<QMessageBox*> OpenBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) boxes.push_back(box);
  }
  return boxes;
}

struct Storm {
  int target_boxes = 60;
  std::uintptr_t deepest = UINTPTR_MAX;
  std::uintptr_t shallowest = 0;
  std::int32_t count_at_first_box = 0;
  long rss_at_first_box = 0;
  long rss_at_end = 0;
  int boxes_at_end = 0;
  qint64 elapsed_ms = 0;
};
Storm g_storm;

void Probe() {
  // Where this runs on the stack tells whether the loop that calls it is nested inside a box.
  volatile char here = 0;
  const auto address = reinterpret_cast<std::uintptr_t>(&here);
  g_storm.deepest = std::min(g_storm.deepest, address);
  g_storm.shallowest = std::max(g_storm.shallowest, address);

  const std::vector<QMessageBox*> boxes = OpenBoxes();
  if (boxes.empty()) return;
  if (g_storm.count_at_first_box == 0) {
    g_storm.count_at_first_box = TForm1Probe::TimerCount(*Form1);
    g_storm.rss_at_first_box = ResidentKiB();
  }
  if (static_cast<int>(boxes.size()) < g_storm.target_boxes) return;

  // Every refused tick has its own box, and each is the error box of the application.
  const std::int32_t count = TForm1Probe::TimerCount(*Form1);
  EXPECT_EQ(boxes.size(), static_cast<std::size_t>(count) - kCapacity);
  const QString title = QString::fromStdString(Application->Title());
  for (QMessageBox* box : boxes) {
    EXPECT_EQ(box->windowTitle(), title);
    EXPECT_EQ(box->text(), "Not enough timers available.");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
  }
  EXPECT_NE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), nullptr);

  // The spawned timers that have a system timer kept ticking behind the boxes.
  int labels = 0;
  for (int i = 0; i < Form1->ComponentCount(); ++i) {
    auto* label = dynamic_cast<TLabel*>(Form1->Components(i));
    if (label == nullptr || label == Form1->Label1) continue;
    ++labels;
    EXPECT_GT(std::stoi(std::string(label->Caption())), g_storm.count_at_first_box + g_storm.target_boxes / 2)
        << label->Name();
  }
  EXPECT_EQ(labels, static_cast<int>(kCapacity) - 1);

  g_storm.boxes_at_end = static_cast<int>(boxes.size());
  g_storm.rss_at_end = ResidentKiB();
  Form1->Close();
}

void StormEntry() {
  Application->Initialize();
  Application->CreateForm(Form1);
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, Probe);
  probe.start(20);
  Application->Run();
}

TEST(BoxStorm, EveryRefusedTickOpensABoxWithoutANestedLoopAndTheOtherTimersTickOn) {
  if (const char* boxes = std::getenv("SATOVI_STORM_BOXES")) g_storm.target_boxes = std::atoi(boxes);
  ASSERT_GT(g_storm.target_boxes, 0);
  const Watchdog watchdog(std::chrono::seconds(60 + g_storm.target_boxes / 2), "the box storm");

  const SteadyClock clock;
  const auto start = clock.Now();
  const int code = RunOffscreen(StormEntry, kCapacity);
  g_storm.elapsed_ms = (clock.Now() - start).count();

  EXPECT_EQ(code, 0);
  ASSERT_EQ(g_storm.boxes_at_end, g_storm.target_boxes);
  // A nested loop per box would have cost about 1.5 KiB of stack for each.
  const auto spread = g_storm.shallowest - g_storm.deepest;
  EXPECT_LT(spread, 16u * 1024u);
  const double kib_per_box = static_cast<double>(g_storm.rss_at_end - g_storm.rss_at_first_box) / (g_storm.boxes_at_end - 1);
  std::printf("storm: %d boxes in %.1f s; stack spread of the loop %zu bytes; resident %ld KiB at the first box, "
              "%ld KiB at the last, %.1f KiB per box\n",
              g_storm.boxes_at_end, g_storm.elapsed_ms / 1000.0, static_cast<std::size_t>(spread),
              g_storm.rss_at_first_box, g_storm.rss_at_end, kib_per_box);
}

}  // namespace
