#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "QtFormFixture.h"

namespace {

class TickPumpTest : public QtFormFixture<SteadyClock> {
 protected:
  explicit TickPumpTest(std::size_t capacity = TimerService::kDefaultCapacity) : QtFormFixture(capacity) {}

  // Runs the application until done() holds, then asks the form to close as a user would. A
  // watchdog ends the loop and fails the test if that does not happen soon.
  void RunUntil(std::function<bool()> done) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done()) {
        poll.stop();
        Widget()->close();
      }
    });
    poll.start(5);
    bool watchdog_fired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      watchdog_fired = true;
      QCoreApplication::exit(1);
    });
    watchdog.start(20'000);
    application->Run();
    EXPECT_FALSE(watchdog_fired) << "the loop did not end";
    EXPECT_TRUE(application->Terminated());
  }

  static std::int32_t TimerCount() { return TForm1Probe::TimerCount(*Form1); }
  static TLabel* TickLabel(int tag) {
    return dynamic_cast<TLabel*>(Form1->FindComponent("MojaLabela" + IntToStr(tag)));
  }

  // Lets Qt run for a while, for checks that nothing happens any more.
  static void SpinFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
};

TEST_F(TickPumpTest, TimersTickInsideTheLoopAndACloseRequestEndsIt) {
  RunUntil([] { return TickLabel(4) != nullptr && TickLabel(4)->Caption() != "MojaLabela4"; });
  const std::int32_t count = TimerCount();
  EXPECT_GE(count, 5);
  EXPECT_EQ(Form1->Label1->Caption().substr(0, 24), "Broj satova u programu: ");
  EXPECT_NE(Form1->Label1->Caption(), "Broj satova u programu: ");
  for (int tag = 2; tag <= 4; ++tag) {
    ASSERT_NE(TickLabel(tag), nullptr);
    const std::string caption(TickLabel(tag)->Caption());
    EXPECT_FALSE(caption.empty());
    EXPECT_EQ(caption.find_first_not_of("0123456789"), std::string::npos) << caption;
  }
  EXPECT_EQ(TickLabel(2)->Left(), 0);
  EXPECT_EQ(TickLabel(2)->Top(), 8);

  // No handler runs once the loop has ended, though every timer is still due.
  const std::string status(Form1->Label1->Caption());
  SpinFor(250);
  EXPECT_EQ(TimerCount(), count);
  EXPECT_EQ(Form1->Label1->Caption(), status);
}

class TickPumpSmallCapacityTest : public TickPumpTest {
 protected:
  TickPumpSmallCapacityTest() : TickPumpTest(3) {}
};

TEST_F(TickPumpSmallCapacityTest, TimersGoOnTickingBehindAnOpenErrorBox) {
  int boxes_seen = 0;
  std::int32_t count_at_first_box = 0;
  RunUntil([&] {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) ++open;
    }
    if (open > 0 && boxes_seen == 0) count_at_first_box = TimerCount();
    boxes_seen = open;
    return open >= 2 && TimerCount() > count_at_first_box;
  });
  EXPECT_GE(boxes_seen, 2);
  EXPECT_GT(TimerCount(), 4);
  EXPECT_EQ(application->Timers().RunningCount(), 3u);
  EXPECT_EQ(TickLabel(4), nullptr);
}

}  // namespace
