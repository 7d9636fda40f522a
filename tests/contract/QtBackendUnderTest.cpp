// The contract on Qt's backend, on the offscreen platform of QtTestMain.cpp: one screen at 96 dpi
// and no window manager, so that a window's frame adds nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QImage>
#include <QMessageBox>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include "BackendUnderTest.h"
#include "platform/controls/ControlParent.h"
#include "platform/qt/NativeControl.h"
#include "platform/qt/NativeFormWindow.h"
#include "platform/qt/QtBackend.h"

namespace {

// Runs the contract's checks on real Qt widgets and Qt's own event loop. Geometry, captions and
// check states are read from the widgets behind the forms and controls, and clicks are sent with
// QTest. Painting is seen in two ways: by rendering a widget into an image, and by an event filter
// that joins the rectangles of paint events until they are taken. The filter sees only paints that
// come after it is installed. Rectangles are converted between TRect's exclusive right and bottom
// edges and QRect's inclusive ones.
QRect ToQRect(const TRect& rect) { return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)); }
// QRect's right() is its last column, so one is added: left 10 and width 5 give right() 14 and an
// edge of 15.
TRect ToTRect(const QRect& rect) { return {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}; }

// Keeps the rectangle around what a widget painted.
class PaintRecorder final : public QObject {
 public:
  // The event is passed on to the base class, which does not consume it, so the widget still
  // paints itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted |= static_cast<QPaintEvent*>(event)->rect();
    return QObject::eventFilter(watched, event);
  }
  // Null until a paint arrives; uniting with a null rectangle gives the other one, so the first
  // paint needs no case of its own.
  QRect painted;
};

class QtBackendUnderTest final : public BackendUnderTest {
 public:
  Backend& TheBackend() override { return backend_; }
  Clock& TheClock() override { return clock_; }
  void CheckNothingLeft() override {
    // Objects given to deleteLater would still count as top-level widgets, so their deletion is
    // run before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  }

  // frameGeometry includes the window's frame, while the width and height read in ClientSize leave
  // it out.
  TRect OuterBounds(TForm& form) override { return ToTRect(Widget(form)->frameGeometry()); }
  TSize ClientSize(TForm& form) override { return {Widget(form)->width(), Widget(form)->height()}; }
  std::string Caption(TForm& form) override { return Widget(form)->windowTitle().toStdString(); }
  bool Shown(TForm& form) override { return Widget(form)->isVisible(); }

  // Through the widget's own paint event, as the system has it paint.
  Picture Paint(TForm& form, const TRect& part) override {
    QWidget* widget = Widget(form);
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(QColor::fromRgb(Picture::kUnpainted));
    // The part must overlap the widget, because render takes an empty region to mean the whole
    // widget.
    const QRegion region(ToQRect(part).intersected(widget->rect()));
    // A region is rendered at the offset given, so put it back where it lies on the widget.
    widget->render(&image, region.boundingRect().topLeft(), region);
    Picture picture{image.width(), image.height(), {}};
    picture.pixels.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
      // The alpha byte is dropped, leaving the plain 0xRRGGBB value.
      for (int x = 0; x < image.width(); ++x) picture.pixels.push_back(image.pixel(x, y) & 0xffffff);
    }
    return picture;
  }
  // Watches before it runs the events, or the paints they cause would be missed on the first call.
  std::optional<TRect> TakeRepainted(TForm& form) override {
    Watch(form);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return Take();
  }
  // qWait runs the event loop, so paints can happen during the wait; the recorder holds them for
  // the next TakeRepainted.
  void LetTimePass(TForm& form, int ms) override {
    Watch(form);
    QTest::qWait(ms);
  }

  TRect WidgetBounds(TWindowedControl& control) override { return ToTRect(WidgetOf(control)->geometry()); }
  std::string WidgetCaption(TWindowedControl& control) override {
    auto* button = qobject_cast<QAbstractButton*>(WidgetOf(control));
    return button != nullptr ? button->text().toStdString() : std::string();
  }
  bool WidgetChecked(TCheckBox& check_box) override { return BoxOf(check_box)->checkState() == Qt::Checked; }
  void Click(TWindowedControl& control) override {
    QWidget* widget = WidgetOf(control);
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      EXPECT_FALSE(box->isTristate()) << "a click would pass through a third state";
    }
    // A check box may react only over its indicator and label, so the click goes near the left
    // edge rather than to the middle of a box that may be much wider.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(30, widget->height() / 2));
  }

  // Asks done every 5 ms from inside the application's loop and closes the main form once it
  // holds. The lambdas refer to locals of this call, which works because the timers are locals too
  // and end with it.
  bool RunUntil(TApplication& application, const std::function<bool()>& done) override {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done()) {
        // Stopped before the close, so events run while closing cannot bring a second one.
        poll.stop();
        UserCloses(*application.MainForm());
      }
    });
    poll.start(5);
    bool watchdog_fired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      watchdog_fired = true;
      // After 20 seconds the loop is ended without closing the form, and RunUntil returns false.
      QCoreApplication::exit(1);
    });
    watchdog.start(20'000);
    application.Run();
    return !watchdog_fired;
  }
  // Goes through the widget's close event, so the form has its say as it does when a user closes
  // it.
  void UserCloses(TForm& form) override { Widget(form)->close(); }

  std::optional<Box> ShowAndAnswerBox(TApplication& application, const std::exception& error) override {
    // Boxes already open are remembered, so the one read and answered below is the one this error
    // opened.
    QList<QMessageBox*> before;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) before.append(box);
    }
    application.ShowException(error);  // returns with the box open
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible() || before.contains(box)) continue;
      BackendUnderTest::Box shown{box->windowTitle().toStdString(), box->text().toStdString()};
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
      // Runs a deletion the click may have queued, so the box does not linger among the top-level
      // widgets.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return shown;
    }
    return BackendUnderTest::Box{};
  }

  std::optional<std::vector<Box>> StormOfBoxes(TApplication& application, const std::exception& error,
                                               int errors) override {
    for (int i = 0; i < errors; ++i) application.ShowException(error);  // each returns with its box open
    std::vector<QMessageBox*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) open.push_back(box);
    }
    std::vector<Box> read;
    // All boxes are read before the first is answered, since a click may close a box and lead to
    // its deletion.
    for (QMessageBox* box : open) read.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
    for (auto it = open.rbegin(); it != open.rend(); ++it) QTest::mouseClick((*it)->button(QMessageBox::Ok), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return read;
  }

  bool MoveToDensity(TForm&, int, int) override { return false; }

  // Lists the form first and then its direct children, without going deeper. A form with no
  // accessible object gives an empty list.
  std::optional<std::vector<Accessible>> AccessibleTree(TForm& form) override {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(Widget(form));
    if (root == nullptr) return std::vector<Accessible>{};
    std::vector<Accessible> tree{Describe(root)};
    for (int i = 0; i < root->childCount(); ++i) {
      if (QAccessibleInterface* child = root->child(i)) tree.push_back(Describe(child));
    }
    return tree;
  }

  // A plain Qt check box that is never shown, to compare the layer's own with. It is described
  // before the local box is destroyed.
  Accessible SystemCheckBox(const std::string& caption) override {
    QCheckBox box(QString::fromStdString(caption));
    return Describe(QAccessible::queryAccessibleInterface(&box));
  }

  std::string Cannot(const std::string& what) override {
    if (what == "density change") {
      return "the offscreen platform's one screen keeps the density it started with; density_test.sh "
             "changes it on a display";
    }
    return "Qt's backend has no " + what;
  }

 private:
  static qt_backend::NativeFormWindow* Widget(TForm& form) { return static_cast<qt_backend::NativeFormWindow*>(form.Window()); }
  // Searches all descendants of the form's window, not just direct children, and compares control
  // addresses. When none matches, a test failure is recorded and null returned.
  static QWidget* WidgetOf(TWindowedControl& control) {
    const auto* window = static_cast<qt_backend::NativeFormWindow*>(control.Parent()->Window());
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      if (qt_backend::NativeControl::ControlOf(widget) == &control) return widget;
    }
    ADD_FAILURE() << "no widget for the control";
    return nullptr;
  }
  static QCheckBox* BoxOf(TCheckBox& check_box) { return qobject_cast<QCheckBox*>(WidgetOf(check_box)); }
  // Uses the same words as the Win32 description, so one expectation fits both backends. Pane and
  // Grouping both read as "panel", and a role not listed keeps its number.
  static Accessible Describe(QAccessibleInterface* object) {
    std::string role;
    switch (object->role()) {
      case QAccessible::Window: role = "window"; break;
      case QAccessible::CheckBox: role = "check box"; break;
      case QAccessible::Pane:
      case QAccessible::Grouping: role = "panel"; break;
      case QAccessible::StatusBar: role = "status bar"; break;
      case QAccessible::StaticText: role = "text"; break;
      default: role = "role " + std::to_string(object->role()); break;
    }
    return {role, object->text(QAccessible::Name).toStdString()};
  }
  // Installed once: later calls change nothing, whichever form they pass, so one instance follows
  // the first form it was given.
  void Watch(TForm& form) {
    if (watched_ == nullptr) {
      watched_ = Widget(form);
      watched_->installEventFilter(&recorder_);
    }
  }
  std::optional<TRect> Take() {
    // Leaves a null rectangle behind, so each paint is reported once.
    const QRect painted = std::exchange(recorder_.painted, QRect());
    if (painted.isEmpty()) return std::nullopt;
    return ToTRect(painted);
  }

  qt_backend::QtBackend backend_;
  // Real time, so LetTimePass and RunUntil truly wait.
  SteadyClock clock_;
  PaintRecorder recorder_;
  QWidget* watched_ = nullptr;
};

}  // namespace

std::unique_ptr<BackendUnderTest> MakeBackendUnderTest() { return std::make_unique<QtBackendUnderTest>(); }
