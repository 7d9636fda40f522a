#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <vector>

#include "QtFormFixture.h"
#include "platform/qt/FormAccessibility.h"

namespace {

struct Announcement {
  QAccessible::Event type;
  QAccessibleInterface* source;
  QString name;
};
std::vector<Announcement> g_announcements;

void Record(QAccessibleEvent* event) {
  QAccessibleInterface* iface = event->accessibleInterface();
  g_announcements.push_back({event->type(), iface, iface != nullptr ? iface->text(QAccessible::Name) : QString()});
}

// The form's tree as a screen reader reads it, with accessibility switched on and off as a reader
// appearing and going away would switch it; what Qt would send to the reader is recorded instead.
class FormAccessibilityTest : public QtFormFixture<ManualClock> {
 protected:
  void SetUp() override {
    QtFormFixture::SetUp();
    g_announcements.clear();
    previous_handler_ = QAccessible::installUpdateHandler(Record);
    Form1->Show();
  }
  void TearDown() override {
    SetActive(false);
    QAccessible::installUpdateHandler(previous_handler_);
    QtFormFixture::TearDown();
  }

  static void SetActive(bool active) {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
  }
  QAccessibleInterface* Tree() const { return QAccessible::queryAccessibleInterface(Widget()); }
  QTimer* AnnouncementTimer() const { return Widget()->findChild<QTimer*>(qt_backend::FormAccessibility::kTimerName); }

  // n ticks of Timer1, each followed by a tick of every spawned timer, as the loop delivers them.
  static void Tick(int n) {
    for (int i = 0; i < n; ++i) {
      Form1->Timer1Timer(Form1->Timer1);
      for (int c = 3; c < Form1->ComponentCount(); ++c) {
        if (auto* timer = dynamic_cast<TTimer*>(Form1->Components(c))) Form1->SpawnedTimerTimer(timer);
      }
    }
  }
  static void SpinFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  static int Count(QAccessible::Event type) {
    int count = 0;
    for (const Announcement& a : g_announcements) count += a.type == type ? 1 : 0;
    return count;
  }

 private:
  QAccessible::UpdateHandler previous_handler_ = nullptr;
};

TEST_F(FormAccessibilityTest, ListsTheCheckBoxThenThePaintedControlsInPaintOrderWithTheirCaptionsAndPlaces) {
  Tick(4);  // the first four tick labels, made by the first ticks of timers 2 .. 5
  QAccessibleInterface* form = Tree();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->role(), QAccessible::Window);
  EXPECT_EQ(form->text(QAccessible::Name), "Form1");
  ASSERT_EQ(form->childCount(), 1 + 1 + 4);

  QAccessibleInterface* box = form->child(0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->object(), Widget()->findChild<QCheckBox*>());
  EXPECT_EQ(box->role(), QAccessible::CheckBox);
  EXPECT_EQ(box->text(QAccessible::Name), "CheckBox1");

  const QPoint origin = Widget()->mapToGlobal(QPoint(0, 0));
  ASSERT_EQ(origin, QPoint(532, 374));
  struct Row {
    QString name;
    QRect place;  // on the form
  };
  const QString status = QString::fromStdString(Form1Status(4, 9));
  const int status_width = Form1->Label1->Width();
  const Row rows[] = {
      {status, {152, 320, status_width, 13}},
      {"5", {0, 8, 7, 13}},
      {"5", {445, 55, 7, 13}},
      {"5", {141, 184, 7, 13}},
      {"5", {164, 44, 7, 13}},
  };
  for (int i = 0; i < 5; ++i) {
    const Row& row = rows[i];
    QAccessibleInterface* label = form->child(1 + i);
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->role(), QAccessible::StaticText) << i;
    EXPECT_EQ(label->text(QAccessible::Name), row.name) << i;
    EXPECT_EQ(label->rect(), row.place.translated(origin)) << i;
    EXPECT_FALSE(label->state().invisible) << i;
    ASSERT_NE(label->textInterface(), nullptr) << i;
    EXPECT_EQ(label->textInterface()->text(0, label->textInterface()->characterCount()), row.name) << i;
    EXPECT_EQ(label->parent(), form) << i;
    EXPECT_EQ(form->indexOfChild(label), 1 + i) << i;
    EXPECT_EQ(form->child(1 + i), label) << "asked again, the same interface";
    EXPECT_EQ(form->childAt(label->rect().center().x(), label->rect().center().y()), label) << i;
  }
  EXPECT_EQ(form->childAt(origin.x() + 20, origin.y() + 325), box) << "the check box lies over what the form paints";

  // The tree follows the form: a hidden label is marked so, and a new one joins at the end.
  Form1->Label1->SetVisible(false);
  EXPECT_TRUE(form->child(1)->state().invisible);
  Form1->Label1->SetVisible(true);
  Tick(1);
  ASSERT_EQ(form->childCount(), 1 + 1 + 5);
  EXPECT_EQ(form->child(6)->text(QAccessible::Name), "6");
}

TEST_F(FormAccessibilityTest, AReaderHoldingTheInterfaceOfAFreedLabelFindsItInvalid) {
  Tick(3);
  QAccessibleInterface* form = Tree();
  ASSERT_EQ(form->childCount(), 5);
  QAccessibleInterface* first = form->child(2);
  QAccessibleInterface* second = form->child(3);
  delete TickLabel(*Form1, 2);
  EXPECT_FALSE(first->isValid());
  EXPECT_EQ(first->text(QAccessible::Name), "");
  EXPECT_EQ(first->rect(), QRect());
  EXPECT_EQ(form->indexOfChild(first), -1);
  ASSERT_EQ(form->childCount(), 4);
  EXPECT_EQ(form->child(2), second);
  EXPECT_EQ(form->indexOfChild(second), 2);
}

TEST_F(FormAccessibilityTest, StatusLineChangesAreAnnouncedAFewTimesASecondOnlyWhileAccessibilityIsOn) {
  // Off: no timer, and nothing goes out, however the captions change.
  Tick(1);
  SpinFor(400);
  EXPECT_EQ(AnnouncementTimer(), nullptr);
  EXPECT_TRUE(g_announcements.empty());

  SetActive(true);
  ASSERT_NE(AnnouncementTimer(), nullptr);
  // Ten changes a second, as the program makes them, for a second.
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 1000) {
    Tick(1);
    SpinFor(100);
  }
  const qint64 ms = elapsed.elapsed();
  const int told = Count(QAccessible::NameChanged);
  EXPECT_GE(told, 1);
  EXPECT_LE(told, 1 + ms * qt_backend::FormAccessibility::kAnnouncementsPerSecond / 1000);
  EXPECT_EQ(Count(QAccessible::TextUpdated), told);
  // Only the status line is told, with the text it shows now; tick labels are left to be read.
  QAccessibleInterface* status_line = Tree()->child(1);
  for (const Announcement& a : g_announcements) EXPECT_EQ(a.source, status_line) << a.name.toStdString();
  Tick(1);
  const QString now = QString::fromStdString(std::string(Form1->Label1->Caption()));
  g_announcements.clear();
  // Told at the next announcement, a quarter of a second away; a loaded machine may run it late.
  QElapsedTimer waited;
  waited.start();
  while (g_announcements.empty() && waited.elapsed() < 2000) SpinFor(50);
  ASSERT_FALSE(g_announcements.empty());
  EXPECT_EQ(g_announcements.back().name, now);

  // Nothing changes, nothing is told.
  g_announcements.clear();
  SpinFor(400);
  EXPECT_TRUE(g_announcements.empty());

  // Off again: the timer goes.
  SetActive(false);
  EXPECT_EQ(AnnouncementTimer(), nullptr);
  Tick(1);
  SpinFor(400);
  EXPECT_TRUE(g_announcements.empty());
}

}  // namespace
