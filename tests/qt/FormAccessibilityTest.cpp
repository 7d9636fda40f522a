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
#include "platform/qt/AccessibleLabelGroup.h"
#include "platform/qt/FormAnnouncer.h"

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

// The form's tree as a screen reader reads it, with Qt's accessibility and the desktop's switch
// turned on and off as a reader appearing and going away turns them; what Qt would send to the
// reader is recorded instead.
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
    backend.Accessibility().Set(false, false);
    QAccessible::installUpdateHandler(previous_handler_);
    QtFormFixture::TearDown();
  }

  static void SetActive(bool active) {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(active);
  }
  QAccessibleInterface* Tree() const { return QAccessible::queryAccessibleInterface(Widget()); }
  QTimer* AnnouncementTimer() const { return Widget()->findChild<QTimer*>(qt_backend::FormAnnouncer::kTimerName); }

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
  static std::vector<Announcement> Only(QAccessible::Event type) {
    std::vector<Announcement> found;
    for (const Announcement& a : g_announcements) {
      if (a.type == type) found.push_back(a);
    }
    return found;
  }

 private:
  QAccessible::UpdateHandler previous_handler_ = nullptr;
};

TEST_F(FormAccessibilityTest, HoldsTheCheckBoxThePanelOfLabelsInPaintOrderAndTheStatusBarWithTheirTextsAndPlaces) {
  Tick(4);  // the first four tick labels, made by the first ticks of timers 2 .. 5
  QAccessibleInterface* form = Tree();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->role(), QAccessible::Window);
  EXPECT_EQ(form->text(QAccessible::Name), "Form1");
  ASSERT_EQ(form->childCount(), 3) << "however many labels there are";

  QAccessibleInterface* box = form->child(0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->object(), Widget()->findChild<QCheckBox*>());
  EXPECT_EQ(box->role(), QAccessible::CheckBox);
  EXPECT_EQ(box->text(QAccessible::Name), "CheckBox1");

  const QPoint origin = Widget()->mapToGlobal(QPoint(0, 0));
  ASSERT_EQ(origin, QPoint(532, 374));
  QAccessibleInterface* labels = form->child(1);
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(labels->role(), QAccessible::Pane);
  EXPECT_EQ(labels->text(QAccessible::Name), "Labels");
  EXPECT_EQ(labels->parent(), form);
  EXPECT_EQ(labels->rect(), QRect(origin, Widget()->size()));
  EXPECT_EQ(form->child(1), labels) << "asked again, the same interface";

  QAccessibleInterface* status = form->child(2);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->role(), QAccessible::StatusBar);
  const QString status_text = QString::fromStdString(Form1Status(4, 9));
  EXPECT_EQ(status->text(QAccessible::Name), status_text);
  EXPECT_EQ(status->rect(), QRect(152, 320, Form1->Label1->Width(), 13).translated(origin));
  ASSERT_NE(status->textInterface(), nullptr);
  EXPECT_EQ(status->textInterface()->text(0, status->textInterface()->characterCount()), status_text);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form->indexOfChild(form->child(i)), i) << i;

  const QRect places[] = {{0, 8, 7, 13}, {445, 55, 7, 13}, {141, 184, 7, 13}, {164, 44, 7, 13}};
  ASSERT_EQ(labels->childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    QAccessibleInterface* label = labels->child(i);
    ASSERT_NE(label, nullptr) << i;
    EXPECT_EQ(label->role(), QAccessible::StaticText) << i;
    EXPECT_EQ(label->text(QAccessible::Name), "5") << i;
    EXPECT_EQ(label->rect(), places[i].translated(origin)) << i;
    EXPECT_FALSE(label->state().invisible) << i;
    ASSERT_NE(label->textInterface(), nullptr) << i;
    EXPECT_EQ(label->textInterface()->text(0, label->textInterface()->characterCount()), "5") << i;
    EXPECT_EQ(label->parent(), labels) << i;
    EXPECT_EQ(labels->indexOfChild(label), i) << i;
    EXPECT_EQ(form->indexOfChild(label), -1) << "a label is the panel's child, not the form's";
    EXPECT_EQ(labels->child(i), label) << "asked again, the same interface";
    // A hit test goes down the tree one level at a time, as Qt's bridge takes it.
    const QPoint center = label->rect().center();
    EXPECT_EQ(form->childAt(center.x(), center.y()), labels) << i;
    EXPECT_EQ(labels->childAt(center.x(), center.y()), label) << i;
  }
  EXPECT_EQ(form->childAt(origin.x() + 20, origin.y() + 325), box) << "the check box lies over what the form paints";
  EXPECT_EQ(form->childAt(origin.x() + 160, origin.y() + 325), status);
  EXPECT_EQ(form->childAt(origin.x() + 300, origin.y() + 5), nullptr) << "nothing there";

  // The tree follows the form: a hidden control is marked so, and a new label joins at the end.
  Form1->Label1->SetVisible(false);
  EXPECT_TRUE(status->state().invisible);
  Form1->Label1->SetVisible(true);
  Tick(1);
  ASSERT_EQ(form->childCount(), 3);
  ASSERT_EQ(labels->childCount(), 5);
  EXPECT_EQ(labels->child(4)->text(QAccessible::Name), "6");
  EXPECT_EQ(labels->child(0)->text(QAccessible::Name), "6");
}

TEST_F(FormAccessibilityTest, AReaderHoldingTheInterfaceOfAFreedLabelFindsItInvalid) {
  Tick(3);
  QAccessibleInterface* labels = Tree()->child(1);
  ASSERT_EQ(labels->childCount(), 3);
  QAccessibleInterface* first = labels->child(0);
  QAccessibleInterface* second = labels->child(1);
  delete TickLabel(*Form1, 2);
  EXPECT_FALSE(first->isValid());
  EXPECT_EQ(first->text(QAccessible::Name), "");
  EXPECT_EQ(first->rect(), QRect());
  EXPECT_EQ(labels->indexOfChild(first), -1);
  ASSERT_EQ(labels->childCount(), 2);
  EXPECT_EQ(labels->child(0), second);
  EXPECT_EQ(labels->indexOfChild(second), 0);
}

TEST_F(FormAccessibilityTest, StatusAndNewLabelsAreAnnouncedAFewTimesASecondOnlyWhileBothSwitchesAreOn) {
  // Qt's bridge off, or on while the desktop's switch is off: no timer, and nothing goes out,
  // however the captions change and labels appear.
  for (const bool qt_on : {false, true}) {
    SetActive(qt_on);
    Tick(1);
    SpinFor(400);
    EXPECT_EQ(AnnouncementTimer(), nullptr) << qt_on;
    EXPECT_TRUE(g_announcements.empty()) << qt_on;
  }
  SetActive(false);
  backend.Accessibility().Set(true, false);
  EXPECT_EQ(AnnouncementTimer(), nullptr) << "the desktop's switch alone";

  SetActive(true);
  ASSERT_NE(AnnouncementTimer(), nullptr);
  QAccessibleInterface* status_line = Tree()->child(2);
  QAccessibleInterface* labels = Tree()->child(1);
  const int labels_before = labels->childCount();
  // Ten changes a second, as the program makes them, for a second.
  QElapsedTimer elapsed;
  elapsed.start();
  int ticks = 0;
  while (elapsed.elapsed() < 1000) {
    Tick(1);
    ++ticks;
    SpinFor(100);
  }
  SpinFor(400);  // the last labels' announcement
  const qint64 ms = elapsed.elapsed();
  const int told = Count(QAccessible::NameChanged);
  EXPECT_GE(told, 1);
  EXPECT_LE(told, 1 + ms * qt_backend::FormAnnouncer::kAnnouncementsPerSecond / 1000);
  EXPECT_EQ(Count(QAccessible::TextUpdated), told);
  // Only the status line's texts are told; each new label once, as a child added to the panel.
  for (const auto type : {QAccessible::NameChanged, QAccessible::TextUpdated}) {
    for (const Announcement& a : Only(type)) EXPECT_EQ(a.source, status_line) << a.name.toStdString();
  }
  const std::vector<Announcement> added = Only(QAccessible::ObjectCreated);
  ASSERT_EQ(static_cast<int>(added.size()), labels->childCount() - labels_before);
  EXPECT_EQ(static_cast<int>(added.size()), ticks) << "one label a tick";
  for (std::size_t i = 0; i < added.size(); ++i) {
    EXPECT_EQ(added[i].source, labels->child(labels_before + static_cast<int>(i))) << i;
    EXPECT_EQ(added[i].source->parent(), labels) << i;
    EXPECT_EQ(labels->indexOfChild(added[i].source), labels_before + static_cast<int>(i)) << i;
  }
  EXPECT_EQ(g_announcements.size(), 2 * static_cast<std::size_t>(told) + added.size()) << "nothing else";

  Tick(1);
  const QString now = QString::fromStdString(std::string(Form1->Label1->Caption()));
  g_announcements.clear();
  // Told at the next announcement, a quarter of a second away; a loaded machine may run it late.
  QElapsedTimer waited;
  waited.start();
  while (Only(QAccessible::NameChanged).empty() && waited.elapsed() < 2000) SpinFor(50);
  ASSERT_FALSE(Only(QAccessible::NameChanged).empty());
  EXPECT_EQ(Only(QAccessible::NameChanged).back().name, now);

  // Nothing changes, nothing is told.
  SpinFor(300);
  g_announcements.clear();
  SpinFor(400);
  EXPECT_TRUE(g_announcements.empty());

  // Either switch off again: the timer goes.
  backend.Accessibility().Set(false, false);
  EXPECT_EQ(AnnouncementTimer(), nullptr);
  backend.Accessibility().Set(false, true);
  EXPECT_NE(AnnouncementTimer(), nullptr) << "a screen reader enabled switches it on too";
  SetActive(false);
  EXPECT_EQ(AnnouncementTimer(), nullptr);
  Tick(1);
  SpinFor(400);
  EXPECT_TRUE(g_announcements.empty());
}

}  // namespace
