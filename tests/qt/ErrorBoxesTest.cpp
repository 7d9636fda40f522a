#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <new>

#include "QtFormFixture.h"
#include "platform/ErrorStorm.h"
#include "platform/Exceptions.h"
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
  EXPECT_EQ(newest->text(), "Not enough timers available. (and 1,234 more)");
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
  EXPECT_EQ(newest->text(), "Not enough timers available. (and 1 more)");

  // Another error is not hidden in a count: it opens a box of its own, into which its repeats go,
  // while those of the first still go into their own newest box.
  QMessageBox* other = Show(std::bad_alloc());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->text(), "Out of memory.");
  EXPECT_EQ(Show(std::bad_alloc()), nullptr);
  EXPECT_EQ(ShowRefusal(), nullptr);
  EXPECT_EQ(other->text(), "Out of memory. (and 1 more)");
  EXPECT_EQ(newest->text(), "Not enough timers available. (and 2 more)");
  EXPECT_EQ(OpenBoxes().size(), kBound + 1);
}

}  // namespace
