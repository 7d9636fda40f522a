#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <chrono>
#include <ctime>
#include <thread>
#include <utility>

#include "QtFormFixture.h"

namespace {

using QtFormTest = QtFormFixture<ManualClock>;

QImage Render(QWidget* widget, const QRegion& region = QRegion()) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Qt::magenta);
  // A region is rendered at the offset given, so put it back where it lies on the widget.
  widget->render(&image, region.boundingRect().topLeft(), region);
  return image;
}

QRect ToQRect(const TRect& rect) { return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)); }

bool SameIn(const QImage& a, const QImage& b, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

int InkIn(const QImage& image, const QRect& rect) {
  int ink = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  }
  return ink;
}

TLabel* AddLabel(const char* caption, int left, int top) {
  auto* label = new TLabel(Form1);
  label->SetCaption(caption);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetParent(Form1);
  return label;
}

TEST_F(QtFormTest, NewerLabelsLieOnTopAndEveryTickLabelOverLabel1) {
  struct Row {
    const char* what;
    TControl* (*under)();
    int left, top;
  };
  const Row rows[] = {
      {"over an older tick label", []() -> TControl* { return AddLabel("88888888", 100, 100); }, 100, 100},
      {"over Label1", []() -> TControl* { return Form1->Label1; }, 152, 320},
  };
  for (const Row& row : rows) {
    TControl* under = row.under();
    TLabel* over = AddLabel("1", row.left + 1, row.top);
    const QRect area = ToQRect(over->BoundsRect());
    const QImage both = Render(Widget());
    over->SetVisible(false);
    const QImage under_alone = Render(Widget());
    over->SetVisible(true);
    under->SetVisible(false);
    const QImage over_alone = Render(Widget());
    under->SetVisible(true);
    // The lower label has ink where the upper one lies, and none of it shows through.
    EXPECT_GT(InkIn(under_alone, area), 0) << row.what;
    EXPECT_GT(InkIn(over_alone, area), 0) << row.what;
    EXPECT_FALSE(SameIn(under_alone, over_alone, area)) << row.what;
    EXPECT_TRUE(SameIn(both, over_alone, area)) << row.what;
  }
}

TEST_F(QtFormTest, PaintsTheLabelsThatMeetTheRepaintedPartAndOnlyThere) {
  TLabel* label = AddLabel("8888", 200, 100);
  const QRect bounds = ToQRect(label->BoundsRect());
  const QImage full = Render(Widget());
  ASSERT_GT(InkIn(full, bounds), 0);
  // A part that cuts the label: the label is painted there as in a full repaint.
  const QRect part(bounds.center().x(), bounds.top() - 5, 50, bounds.height() + 10);
  const QImage partial = Render(Widget(), QRegion(part));
  EXPECT_TRUE(SameIn(partial, full, part));
  EXPECT_GT(InkIn(partial, part), 0);
  EXPECT_EQ(partial.pixel(bounds.left(), bounds.top()), QColor(Qt::magenta).rgba());
  // Labels far outside the client area, where small forms put them, paint nothing anywhere.
  AddLabel("-1410233535", -1410233535, 870078619);
  AddLabel("2147483647", 2147483647, 2147483647);
  AddLabel("7", -2147483647 - 1, 10);
  EXPECT_EQ(Render(Widget()), full);
}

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

TEST_F(QtFormTest, TheFormOpensAtItsOuterBoundsWhichWithoutAWindowManagerAreTheClientArea) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  Form1->Show();
  EXPECT_TRUE(Widget()->isVisible());
  EXPECT_EQ(Widget()->windowTitle(), "Form1");
  EXPECT_EQ(Widget()->geometry(), QRect(532, 374, 567, 375));
  EXPECT_EQ(Widget()->frameGeometry(), QRect(532, 374, 567, 375));
  EXPECT_EQ(Form1->Width(), 567);
  EXPECT_EQ(Form1->Height(), 375);

  // The form follows a resize by the user, and labels made afterwards use the new size.
  Widget()->resize(300, 100);
  QCoreApplication::processEvents();
  EXPECT_EQ(Form1->Width(), 300);
  EXPECT_EQ(Form1->Height(), 100);
  EXPECT_EQ(Form1->Left(), 532);
}

TEST_F(QtFormTest, ClicksOnTheCheckBoxToggleChecked) {
  Form1->Show();
  auto* box = Widget()->findChild<QCheckBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), QRect(16, 320, 97, 17));
  EXPECT_EQ(box->text(), "CheckBox1");
  EXPECT_FALSE(box->isTristate());
  for (bool expected : {true, false, true}) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(30, box->height() / 2));
    EXPECT_EQ(Form1->CheckBox1->Checked(), expected);
    EXPECT_EQ(box->isChecked(), expected);
  }
  Form1->CheckBox1->SetChecked(false);
  EXPECT_FALSE(box->isChecked());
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
    const std::chrono::milliseconds time = std::exchange(time_, std::chrono::milliseconds(0));
    if (kind_ == Kind::Waits) {
      std::this_thread::sleep_for(time);
      return;
    }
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
