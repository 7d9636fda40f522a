#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <chrono>
#include <ctime>
#include <thread>
#include <utility>

#include "QtFormFixture.h"

namespace {

using QtFormTest = QtFormFixture<ManualClock>;

TEST_F(QtFormTest, LabelsTakeTheSizeOfTheirCaptionInTheRealFont) {
  const QFont form_font = qt_backend::FontCache::ToQFont(Form1->Font());
  EXPECT_EQ(QFontInfo(form_font).family(), "DejaVu Sans");
  EXPECT_EQ(QFontMetrics(form_font).height(), 13);  // the stored text height: no scaling

  const QFont bold = qt_backend::FontCache::ToQFont(Form1->Label1->Font());
  EXPECT_TRUE(bold.bold());
  EXPECT_EQ(Form1->Label1->Width(), QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(kStatusPrefix)));
  EXPECT_EQ(Form1->Label1->Width(), 155);
  EXPECT_EQ(Form1->Label1->Height(), 13);
  EXPECT_EQ(Form1->Label1->Left(), 152);
  EXPECT_EQ(Form1->Label1->Top(), 320);

  const QFontMetrics metrics(form_font);
  for (const char* caption : {"0", "7", "12", "1000", "-42", "2147483647", "-2147483648", "MojaLabela2"}) {
    TLabel* label = AddLabel(caption, 0, 0);
    EXPECT_EQ(label->Width(), metrics.horizontalAdvance(caption)) << caption;
    EXPECT_EQ(label->Height(), 13) << caption;
  }
}

// Where it opens, and its check box, are the contract's (tests/contract).
TEST_F(QtFormTest, TheFormFollowsAResizeByTheUser) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  Form1->Show();
  // The form follows a resize by the user, and labels made afterwards use the new size.
  Widget()->resize(300, 100);
  QCoreApplication::processEvents();
  EXPECT_EQ(Form1->Width(), 300);
  EXPECT_EQ(Form1->Height(), 100);
  EXPECT_EQ(Form1->Left(), 532);
}

// A child of the form, painted with it, whose paint once armed takes the time given, either waiting
// or working.
class SlowChild final : public QWidget {
 public:
  enum class Kind { Waits, Works };
  explicit SlowChild(QWidget* parent) : QWidget(parent) { setGeometry(0, 0, 4, 4); }
  void Arm(Kind kind, std::chrono::milliseconds time) {
    kind_ = kind;
    time_ = time;
  }
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    ++paints;
    // Takes the armed time and leaves zero, so just one paint is slow and the one after it costs
    // next to nothing.
    const std::chrono::milliseconds time = std::exchange(time_, std::chrono::milliseconds(0));
    if (kind_ == Kind::Waits) {
      std::this_thread::sleep_for(time);
      return;
    }
    // Processor time of this thread stands still while the thread sleeps or waits for a processor,
    // so the loop below does the full amount of work even on a busy machine.
    const auto cpu = [] {
      timespec now{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
      return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    for (const auto end = cpu() + time; cpu() < end;) {
    }
  }

 private:
  Kind kind_ = Kind::Waits;
  std::chrono::milliseconds time_{0};
};

TEST_F(QtFormTest, ARepaintHoldsTheNextBackForNineteenTimesItsWorkButNotForItsWaiting) {
  // On a loaded machine a repaint may wait for a processor far longer than it works.
  struct Row {
    const char* what;
    SlowChild::Kind kind;
    int ms;
    bool held_back;  // for more than a second, nineteen times the 60 ms of work
  };
  const Row rows[] = {
      {"after a repaint that waited 150 ms", SlowChild::Kind::Waits, 150, false},
      {"after a repaint that worked 60 ms", SlowChild::Kind::Works, 60, true},
  };
  Form1->Show();
  auto* child = new SlowChild(Widget());
  child->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return child->paints > 0; }, 5000));
  for (const Row& row : rows) {
    child->Arm(row.kind, std::chrono::milliseconds(row.ms));
    const int before = child->paints;
    Form1->InvalidateAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child->paints == before + 1; }, 5000)) << row.what;
    QElapsedTimer since;
    since.start();
    Form1->InvalidateAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child->paints == before + 2; }, 5000)) << row.what;
    if (row.held_back) {
      EXPECT_GE(since.elapsed(), 1000) << row.what;
    } else {
      EXPECT_LT(since.elapsed(), 1000) << row.what;
    }
  }
}

}  // namespace
