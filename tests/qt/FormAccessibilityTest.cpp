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
#include "platform/accessibility/FormAccessibility.h"
#include "platform/controls/Label.h"
#include "platform/qt/AccessibleRunTimeGroup.h"
#include "platform/qt/FormAnnouncer.h"

namespace {

struct Announcement {
  QAccessible::Event type;
  QAccessibleInterface* source;
  QString name;
  // Of a text update: what went and what came, from where.
  QString removed = {};
  QString inserted = {};
  int position = -1;
};
std::vector<Announcement> g_announcements;

void Record(QAccessibleEvent* event) {
  QAccessibleInterface* iface = event->accessibleInterface();
  Announcement a{event->type(), iface, iface != nullptr ? iface->text(QAccessible::Name) : QString()};
  if (event->type() == QAccessible::TextUpdated) {
    const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
    a.removed = update->textRemoved();
    a.inserted = update->textInserted();
    a.position = update->changePosition();
  }
  g_announcements.push_back(a);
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

TEST_F(FormAccessibilityTest, HoldsTheCheckBoxThePanelOfLabelsAndTheStatusBarWithTheirTextsPlacesAndDescriptions) {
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
  EXPECT_EQ(box->text(QAccessible::Description),
            "While ticked, the numbers stand still and no new ones appear; the status line goes on.");

  const QPoint origin = Widget()->mapToGlobal(QPoint(0, 0));
  ASSERT_EQ(origin, QPoint(532, 374));
  const QRect places[] = {{0, 8, 7, 13}, {445, 55, 7, 13}, {141, 184, 7, 13}, {164, 44, 7, 13}};
  QAccessibleInterface* labels = form->child(1);
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(labels->role(), QAccessible::Pane);
  EXPECT_EQ(labels->text(QAccessible::Name), "Labels: 4 numbers, all 5");
  EXPECT_EQ(labels->text(QAccessible::Description), "One number for each clock: how many clocks there were at its last tick.");
  EXPECT_EQ(labels->parent(), form);
  EXPECT_EQ(labels->rect(), QRect(QPoint(0, 8), QPoint(451, 196)).translated(origin)) << "where its labels are";
  EXPECT_EQ(labels->childCount(), 0) << "a reader reviewing the window walks no label";
  EXPECT_EQ(form->child(1), labels) << "asked again, the same interface";

  QAccessibleInterface* status = form->child(2);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->role(), QAccessible::StatusBar);
  const QString status_text = QString::fromStdString(Form1Status(4, 9));
  EXPECT_EQ(status->text(QAccessible::Name), status_text);
  EXPECT_EQ(status->text(QAccessible::Description), "");
  EXPECT_EQ(status->rect(), QRect(152, 320, Form1->Label1->Width(), 13).translated(origin));
  ASSERT_NE(status->textInterface(), nullptr);
  EXPECT_EQ(status->textInterface()->text(0, status->textInterface()->characterCount()), status_text);
  int start = -1, end = -1;
  EXPECT_EQ(status->textInterface()->attributes(3, &start, &end), "language:sr-Latn;");
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, status_text.size());
  // A reader finds each character of a line by its place, and the place of each, side by side on
  // the line's first row; the panel's summary is in the words' language.
  for (QAccessibleInterface* line : {status, labels}) {
    QAccessibleTextInterface* text = line->textInterface();
    ASSERT_NE(text, nullptr);
    const int count = text->characterCount();
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
      const QRect character = text->characterRect(i);
      EXPECT_FALSE(character.isEmpty()) << i;
      EXPECT_EQ(character.top(), line->rect().top()) << i;
      if (i > 0) {
        // Within the rounding of the font's fractional advances.
        EXPECT_NEAR(character.left(), text->characterRect(i - 1).right() + 1, 1) << i;
      }
      EXPECT_EQ(text->offsetAtPoint(character.center()), i) << i;
    }
    EXPECT_TRUE(text->characterRect(-1).isEmpty());
    EXPECT_TRUE(text->characterRect(count).isEmpty());
    EXPECT_EQ(text->offsetAtPoint(line->rect().topLeft() - QPoint(0, 1)), -1) << "above the line";
  }
  EXPECT_EQ(labels->textInterface()->attributes(0, &start, &end), "language:en;");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form->indexOfChild(form->child(i)), i) << i;

  // Over a label a hit test finds the panel, which lists no children and so holds nothing that a
  // hit test could find: what is found by its place is always what a walk finds, at the index it
  // says. Qt's bridge takes a hit test down the tree one level at a time.
  for (int i = 0; i < 4; ++i) {
    const QPoint center = places[i].translated(origin).center();
    QAccessibleInterface* hit = form->childAt(center.x(), center.y());
    ASSERT_EQ(hit, labels) << i;
    EXPECT_EQ(hit->childAt(center.x(), center.y()), nullptr) << i;
    EXPECT_EQ(form->child(form->indexOfChild(hit)), hit) << i;
  }
  EXPECT_EQ(form->childAt(origin.x() + 20, origin.y() + 325), box) << "the check box lies over what the form paints";
  EXPECT_EQ(form->childAt(origin.x() + 160, origin.y() + 325), status);
  EXPECT_EQ(form->childAt(origin.x() + 300, origin.y() + 5), nullptr) << "nothing there";

  // The tree follows the form: a hidden control is marked so, and a new label joins the panel.
  Form1->Label1->SetVisible(false);
  EXPECT_TRUE(status->state().invisible);
  Form1->Label1->SetVisible(true);
  Tick(1);
  ASSERT_EQ(form->childCount(), 3);
  EXPECT_EQ(labels->text(QAccessible::Name), "Labels: 5 numbers, all 6");
  EXPECT_EQ(labels->childCount(), 0);
}

TEST_F(FormAccessibilityTest, StatusAndPanelAreAnnouncedAFewTimesASecondOnlyWhileBothSwitchesAreOn) {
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
  // Ten changes a second, as the program makes them, for a second.
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < 1000) {
    Tick(1);
    SpinFor(100);
  }
  SpinFor(400);  // the last announcement
  const qint64 ms = elapsed.elapsed();
  // The status line's text and the panel's name, which counts its labels, each told at most a few
  // times a second; no label is told.
  std::vector<Announcement> status_names, panel_names;
  for (const Announcement& a : Only(QAccessible::NameChanged)) (a.source == labels ? panel_names : status_names).push_back(a);
  for (const Announcement& a : status_names) EXPECT_EQ(a.source, status_line) << a.name.toStdString();
  const int told = static_cast<int>(status_names.size());
  EXPECT_GE(told, 1);
  EXPECT_LE(told, 1 + ms * FormAccessibility::kAnnouncementsPerSecond / 1000);
  EXPECT_GE(panel_names.size(), 1u);
  EXPECT_LE(static_cast<qint64>(panel_names.size()), 1 + ms * FormAccessibility::kAnnouncementsPerSecond / 1000);
  EXPECT_EQ(panel_names.back().name, labels->text(QAccessible::Name));
  EXPECT_EQ(Count(QAccessible::TextUpdated), told);
  for (const Announcement& a : Only(QAccessible::TextUpdated)) EXPECT_EQ(a.source, status_line);
  EXPECT_EQ(g_announcements.size(), 2 * status_names.size() + panel_names.size()) << "nothing else";

  Tick(1);
  const QString now = QString::fromStdString(std::string(Form1->Label1->Caption()));
  g_announcements.clear();
  // Told at the next announcement, a quarter of a second away; a loaded machine may run it late.
  QElapsedTimer waited;
  waited.start();
  while (Only(QAccessible::NameChanged).empty() && waited.elapsed() < 2000) SpinFor(50);
  ASSERT_FALSE(Only(QAccessible::NameChanged).empty());
  EXPECT_EQ(Only(QAccessible::NameChanged).front().name, now);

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

// A reader that keeps what it read of the status line (Orca's flat review keeps the offsets) and
// follows the change events must read the text the line shows, whether it grows by a digit,
// shrinks, keeps its length or goes empty: each event removes the whole text told before and
// inserts the whole new one, and the text interface then gives exactly that.
TEST_F(FormAccessibilityTest, TheStatusBarsTextAndItsChangeEventsAgreeAtEveryLength) {
  backend.Accessibility().Set(true, false);
  SetActive(true);
  QAccessibleInterface* status = Tree()->child(2);
  QAccessibleTextInterface* text = status->textInterface();
  ASSERT_NE(text, nullptr);
  const std::string captions[] = {Form1Status(999, 1124), Form1Status(1000, 1124), Form1Status(1000, 99),
                                  Form1Status(1000, 98), "", Form1Status(7, 9)};
  QString before = QString::fromStdString(std::string(Form1->Label1->Caption()));
  for (const std::string& caption : captions) {
    g_announcements.clear();
    Form1->Label1->SetCaption(caption);
    const QString now = QString::fromStdString(caption);
    EXPECT_EQ(text->characterCount(), now.size()) << caption;
    EXPECT_EQ(text->text(0, text->characterCount()), now) << caption;
    EXPECT_EQ(text->text(0, static_cast<int>(before.size())), now.left(before.size())) << caption;
    QElapsedTimer waited;
    waited.start();
    while (Only(QAccessible::TextUpdated).empty() && waited.elapsed() < 2000) SpinFor(20);
    const std::vector<Announcement> updates = Only(QAccessible::TextUpdated);
    ASSERT_EQ(updates.size(), 1u) << caption;
    EXPECT_EQ(updates[0].position, 0) << caption;
    EXPECT_EQ(updates[0].removed, before) << caption;
    EXPECT_EQ(updates[0].inserted, now) << caption;
    EXPECT_EQ(updates[0].name, now) << caption;
    before = now;
  }
}

// A form whose class names no group: its windowless controls are the window's own children, each
// with the role its class gives it, and a new one is told as a child added to the window.
TEST_F(FormAccessibilityTest, AFormWhoseClassNamesNoGroupHasItsControlsAsItsOwnChildren) {
  static const AccessibleRoleBinding kRoles[] = {{"Status1", AccessibleRole::StatusBar}};
  static const FormAccessibility kSaid{.roles = kRoles};
  static const TFormClass kClass{"TPlain", "", {}, {}, &kSaid};
  auto* form = new TForm(application.get(), kClass);
  form->SetBounds(100, 100, 200, 100);
  const auto add = [form](const char* name, const char* caption, std::int32_t top) {
    auto* label = new TLabel(form);
    label->SetName(name);
    label->SetCaption(caption);
    label->SetTop(top);
    label->SetParent(form);
    return label;
  };
  TLabel* first = add("Text1", "a", 0);
  add("Status1", "b", 30);
  form->Show();
  auto* window = dynamic_cast<QWidget*>(form->Window());
  ASSERT_NE(window, nullptr);
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(window);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->childCount(), 2);
  EXPECT_EQ(tree->child(0)->role(), QAccessible::StaticText);
  EXPECT_EQ(tree->child(0)->text(QAccessible::Name), "a");
  EXPECT_EQ(tree->child(1)->role(), QAccessible::StatusBar);
  EXPECT_EQ(tree->child(1)->text(QAccessible::Name), "b");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tree->indexOfChild(tree->child(i)), i) << i;
    const QPoint center = tree->child(i)->rect().center();
    EXPECT_EQ(tree->childAt(center.x(), center.y()), tree->child(i)) << i;
  }

  backend.Accessibility().Set(true, false);
  SetActive(true);
  g_announcements.clear();
  add("Text2", "c", 60);
  QElapsedTimer waited;
  waited.start();
  while (Only(QAccessible::ObjectCreated).empty() && waited.elapsed() < 2000) SpinFor(20);
  const std::vector<Announcement> added = Only(QAccessible::ObjectCreated);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].name, "c");
  EXPECT_EQ(added[0].source->parent(), tree);
  EXPECT_EQ(tree->childCount(), 3);
  EXPECT_EQ(tree->indexOfChild(added[0].source), 2);

  // A reader holding the interface of a label that has gone finds it invalid, with nothing to read,
  // rather than freed memory; the others keep their places.
  QAccessibleInterface* gone = tree->child(0);
  const QPoint was = gone->rect().center();
  delete first;
  EXPECT_FALSE(gone->isValid());
  EXPECT_EQ(gone->text(QAccessible::Name), "");
  EXPECT_EQ(gone->text(QAccessible::Description), "");
  EXPECT_EQ(gone->rect(), QRect());
  EXPECT_EQ(tree->indexOfChild(gone), -1);
  EXPECT_EQ(tree->childAt(was.x(), was.y()), nullptr);
  ASSERT_EQ(tree->childCount(), 2);
  EXPECT_EQ(tree->child(0)->text(QAccessible::Name), "b");
  EXPECT_EQ(tree->indexOfChild(tree->child(1)), 1);
}

}  // namespace
