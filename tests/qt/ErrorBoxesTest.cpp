#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <algorithm>
#include <vector>
#include <new>

#include "QtFormFixture.h"
#include "platform/application/ErrorStorm.h"
#include "platform/objects/Exceptions.h"
#include "platform/qt/ErrorBoxes.h"
#include "support/OpenBoxes.h"

namespace {

constexpr std::size_t kBound = ErrorStorm::kMaxOpen;

class ErrorBoxesTest : public QtFormFixture<ManualClock> {
 protected:
  void SetUp() override {
    QtFormFixture::SetUp();
    Form1->Show();
  }

  // Shows the error as the application shows one that escaped a handler; returns the box that it
  // opened, or null when it opened none.
  QMessageBox* Show(const std::exception& error) {
    const QList<QMessageBox*> before = OpenBoxes();
    application->ShowException(error);
    QMessageBox* opened = nullptr;
    for (QMessageBox* box : OpenBoxes()) {
      if (!before.contains(box)) opened = box;
    }
    return opened;
  }
  QMessageBox* ShowRefusal() { return Show(EOutOfResources("Not enough timers available")); }

  static void Answer(QMessageBox* box) {
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QCheckBox* CheckBox() const { return Widget()->findChild<QCheckBox*>(); }
  void ClickCheckBox() const {
    QTest::mouseClick(CheckBox(), Qt::LeftButton, {}, QPoint(30, CheckBox()->height() / 2));
  }
};

TEST_F(ErrorBoxesTest, BoxesStackWithoutBlockingAndOnlyTheNewestTakesInputUntilAllAreAnswered) {
  QMessageBox* first = ShowRefusal();
  ASSERT_NE(first, nullptr);  // returned with the box open
  EXPECT_EQ(first->windowTitle(), "satovi");
  EXPECT_EQ(first->text(), "Not enough timers available.");
  EXPECT_EQ(first->icon(), QMessageBox::Critical);
  ASSERT_EQ(first->buttons().size(), 1);
  EXPECT_EQ(first->standardButton(first->buttons().front()), QMessageBox::Ok);
  EXPECT_EQ(first->parentWidget(), Widget());  // kept over the form, and freed with it

  QMessageBox* second = ShowRefusal();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(OpenBoxes().size(), 2);

  // Clicks and keys on the form and on the older box do nothing.
  ClickCheckBox();
  EXPECT_FALSE(Form1->CheckBox1->Checked());
  QTest::keyClick(CheckBox(), Qt::Key_Space);
  EXPECT_FALSE(Form1->CheckBox1->Checked());
  EXPECT_FALSE(CheckBox()->isChecked());
  Answer(first);
  EXPECT_EQ(OpenBoxes().size(), 2);

  // Answering the newest closes and frees it, and the one below takes input and the focus.
  EXPECT_TRUE(QTest::qWaitForWindowActive(second, 1000));
  Answer(second);
  EXPECT_EQ(OpenBoxes(), QList<QMessageBox*>{first});
  EXPECT_TRUE(QTest::qWaitForWindowActive(first, 1000));
  QTest::keyClick(first, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(OpenBoxes().isEmpty());

  ClickCheckBox();
  EXPECT_TRUE(Form1->CheckBox1->Checked());

  // A box still open when the form goes, goes with it.
  ShowRefusal();
}

TEST_F(ErrorBoxesTest, PastTheBoundAnErrorIsCountedIntoTheNewestBoxWithItsMessage) {
  QMessageBox* newest = nullptr;
  for (std::size_t i = 0; i < kBound; ++i) newest = ShowRefusal();
  ASSERT_EQ(OpenBoxes().size(), kBound);
  for (int i = 1; i <= 1234; ++i) ASSERT_EQ(ShowRefusal(), nullptr);
  // A count shows at once, and the next within a second; never ten times a second.
  EXPECT_EQ(newest->text(), "Not enough timers available. (and 1 more)");
  QTRY_COMPARE_WITH_TIMEOUT(newest->text(), QString("Not enough timers available. (and 1,234 more)"), 2000);
  EXPECT_EQ(OpenBoxes().size(), kBound);
  for (QMessageBox* box : OpenBoxes()) {
    if (box != newest) {
      EXPECT_EQ(box->text(), "Not enough timers available.");
    }
  }

  // Answering the counting box lets the next error through, and the count starts again in it.
  Answer(newest);
  newest = ShowRefusal();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->text(), "Not enough timers available.");
  EXPECT_EQ(ShowRefusal(), nullptr);
  QTRY_COMPARE_WITH_TIMEOUT(newest->text(), QString("Not enough timers available. (and 1 more)"), 2000);

  // Another error is not hidden in a count: it opens a box of its own, into which its repeats go,
  // while those of the first still go into their own newest box.
  QMessageBox* other = Show(std::bad_alloc());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->text(), "Out of memory.");
  EXPECT_EQ(Show(std::bad_alloc()), nullptr);
  EXPECT_EQ(ShowRefusal(), nullptr);
  QTRY_COMPARE_WITH_TIMEOUT(other->text(), QString("Out of memory. (and 1 more)"), 2000);
  EXPECT_EQ(newest->text(), "Not enough timers available. (and 2 more)");
  EXPECT_EQ(OpenBoxes().size(), kBound + 1);
}

std::vector<QObject*> g_told;  // the object of each accessibility event Qt would send a reader
void RecordObject(QAccessibleEvent* event) { g_told.push_back(event->object()); }

QWidget* WindowOf(QObject* object) {
  for (; object != nullptr; object = object->parent()) {
    if (object->isWidgetType()) return static_cast<QWidget*>(object)->window();
  }
  return nullptr;
}

// A reader hears a storm's first box, not each further box opening and taking the focus ten times
// a second, which floods its queue of events; the box that takes the focus when the user answers
// one is told again.
TEST_F(ErrorBoxesTest, AReaderIsToldOfTheFirstBoxAndOfTheOneTheUserTurnsTo) {
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
  const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(RecordObject);
  g_told.clear();
  QMessageBox* first = ShowRefusal();
  QMessageBox* second = ShowRefusal();
  QMessageBox* third = ShowRefusal();
  ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowActive(third, 1000));
  QCoreApplication::processEvents();
  const auto told_of = [](const QWidget* box) {
    return std::count_if(g_told.begin(), g_told.end(), [box](QObject* object) { return WindowOf(object) == box; });
  };
  EXPECT_GT(told_of(first), 0);
  EXPECT_EQ(told_of(second), 0);
  EXPECT_EQ(told_of(third), 0);

  g_told.clear();
  Answer(third);
  EXPECT_TRUE(QTest::qWaitForWindowActive(second, 1000));
  QCoreApplication::processEvents();
  EXPECT_GT(told_of(second), 0) << "the box the user turns to";
  Answer(second);
  Answer(first);
  EXPECT_EQ(QAccessible::installUpdateHandler(before), &RecordObject) << "the reader's handler is back once the storm is over";
  QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
}

}  // namespace
