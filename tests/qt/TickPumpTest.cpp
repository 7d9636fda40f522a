#include <gtest/gtest.h>

#include <QTimer>
#include <functional>

#include "QtFormFixture.h"

namespace {

class TickPumpTest : public QtFormFixture<SteadyClock> {
 protected:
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
  static TLabel* TickLabel(int tag) { return ::TickLabel(*Form1, tag); }
};

// That no handler runs after the close request, however many ticks are due, is ScaleTest's.
TEST_F(TickPumpTest, TimersTickInsideTheLoopAndACloseRequestEndsIt) {
  RunUntil([] { return TickLabel(4) != nullptr && TickLabel(4)->Caption() != "MojaLabela4"; });
  EXPECT_GE(TimerCount(), 5);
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
}

// A second form beside the program's: its close box hides it and the program goes on until the main
// form's close ends it.
const TFormClass kOtherClass{"TOther", "object Other: TOther\n  Caption = 'Other'\n  Left = 40\n  Top = 40\n  Width = 200\n  Height = 100\nend\n", {}, {}};
class TOther : public TForm {
 public:
  explicit TOther(TComponent* owner) : TForm(owner, kOtherClass) {}
};

TEST_F(TickPumpTest, ClosingASecondFormHidesItAndTheProgramGoesOnUntilTheMainFormCloses) {
  TOther* other = nullptr;
  application->CreateForm(other);
  other->Show();
  auto* other_widget = static_cast<qt_backend::NativeFormWindow*>(other->Window());
  ASSERT_TRUE(other_widget->isVisible());
  QTimer::singleShot(0, other_widget, [other_widget] { other_widget->close(); });  // as its close box does
  bool hidden = false;
  int timers_when_hidden = 0;
  RunUntil([&] {
    if (!hidden && !other->Visible()) {
      hidden = true;
      timers_when_hidden = TimerCount();
      EXPECT_FALSE(other_widget->isVisible());
      EXPECT_TRUE(Widget()->isVisible());
      EXPECT_FALSE(application->Terminated());
    }
    return hidden && TimerCount() > timers_when_hidden + 2;  // the program went on
  });
  EXPECT_TRUE(hidden);
}

}  // namespace

