#include "ErrorBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWindow>
#include <algorithm>
#include <new>
#include <sys/mman.h>

#include "ToQString.h"
#include "platform/application/ErrorStorm.h"

namespace qt_backend {
namespace {

// What a user does to a window. Leave events pass, so that nothing stays under a mouse that left it.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// Qt does not check every allocation it makes, and a box made while memory is short can crash the
// process inside Qt: hence ErrorStorm::kHeadroom, several times what a box with its window takes
// here (about 0.6 MiB), probed with a mapping that is given back untouched.
bool HasHeadroom() {
  void* probe = mmap(nullptr, ErrorStorm::kHeadroom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  munmap(probe, ErrorStorm::kHeadroom);
  return true;
}

}  // namespace

ErrorBoxes* ErrorBoxes::quieting_ = nullptr;

void ErrorBoxes::Show(QWidget* parent, std::string_view title, std::string_view text) {
  if (!HasHeadroom()) throw std::bad_alloc();
  if (Open* same = ErrorStorm::CountInto(open_, title, text)) {
    ++same->repeats;
    if (!counts_shown_.isValid() || counts_shown_.elapsed() >= ErrorStorm::kCountShownEveryMs) {
      ShowCounts();
    } else if (!show_counts_.isActive()) {
      show_counts_.setSingleShot(true);
      show_counts_.callOnTimeout(this, &ErrorBoxes::ShowCounts, Qt::UniqueConnection);
      show_counts_.start(static_cast<int>(ErrorStorm::kCountShownEveryMs - counts_shown_.elapsed()));
    }
    return;
  }
  // What a further box tells while it is made is held back as well.
  making_ = !open_.empty();
  if (making_) Quiet(true);
  QMessageBox* box = nullptr;
  try {
    box = new QMessageBox(QMessageBox::Critical, ToQString(title), ToQString(text), QMessageBox::Ok, parent);
  } catch (...) {
    making_ = false;
    if (open_.size() < 2) Quiet(false);
    throw;
  }
  making_ = false;
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);  // a message box would be application-modal
  // Answered or freed with its parent, it is no longer open. Once answered, the box below takes the
  // focus, as it would from a stack of modal boxes; not while the parent frees them all.
  connect(box, &QDialog::finished, this, [this, box] {
    Forget(box);
    if (open_.empty()) return;
    // The user answered a box: the one that takes the focus is told, as any focus the user moves.
    told_ = open_.back().box;
    open_.back().box->activateWindow();
  });
  connect(box, &QObject::destroyed, this, [this, box] { Forget(box); });
  if (open_.empty()) qApp->installEventFilter(this);
  open_.push_back({box, std::string(title), std::string(text), 0, 0});
  box->show();
}

void ErrorBoxes::ShowCounts() {
  counts_shown_.start();
  for (Open& open : open_) {
    if (open.shown_repeats == open.repeats) continue;
    open.shown_repeats = open.repeats;
    // The new count is what the storm tells a reader, once a second at most.
    telling_count_ = true;
    open.box->setText(ToQString(ErrorStorm::WithRepeats(open.text, open.repeats)));
    telling_count_ = false;
  }
}

bool ErrorBoxes::Quieted(const QObject* object) const {
  if (telling_count_) return false;
  if (making_) return object != nullptr;
  if (open_.size() < 2) return false;
  // A box's widgets, or the window Qt made for it (whose activation a reader hears).
  const QObject* window = nullptr;
  for (; object != nullptr && window == nullptr; object = object->parent()) {
    if (object->isWidgetType()) window = static_cast<const QWidget*>(object)->window();
    if (object->isWindowType()) window = object;
  }
  const QMessageBox* told = told_ != nullptr ? told_ : open_.front().box;
  return window != nullptr && std::any_of(open_.begin(), open_.end(), [window, told](const Open& open) {
           return open.box != told && (open.box == window || open.box->windowHandle() == window);
         });
}

void ErrorBoxes::PassOn(QAccessibleEvent* event) {
  ErrorBoxes* boxes = quieting_;
  if (boxes != nullptr && boxes->Quieted(event->object())) return;
  if (boxes != nullptr && boxes->passed_to_ != nullptr) {
    boxes->passed_to_(event);
    return;
  }
  // Without a handler of its own, Qt hands the event to its bridge.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&ErrorBoxes::PassOn);
}

void ErrorBoxes::Quiet(bool on) {
  if (on == quiet_ || (on && quieting_ != nullptr)) return;
  quiet_ = on;
  if (on) {
    quieting_ = this;
    passed_to_ = QAccessible::installUpdateHandler(&ErrorBoxes::PassOn);
    // The filter installed last sees an event first: ahead of the bridge's, should that have come
    // after the first box.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
  } else {
    QAccessible::installUpdateHandler(passed_to_);
    passed_to_ = nullptr;
    quieting_ = nullptr;
  }
}

void ErrorBoxes::Forget(const QMessageBox* box) {
  const auto it = std::find_if(open_.begin(), open_.end(), [box](const Open& open) { return open.box == box; });
  if (it == open_.end()) return;
  open_.erase(it);
  if (told_ == box) told_ = nullptr;
  if (open_.size() < 2) Quiet(false);
  if (open_.empty()) qApp->removeEventFilter(this);
}

bool ErrorBoxes::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) && event->spontaneous() && quiet_ &&
      Quieted(watched)) {
    // The box takes its activation as ever; only Qt's accessibility bridge, whose filter of the
    // application's events would tell a reader, does not see it.
    watched->event(event);
    return true;
  }
  if (!IsInput(type) || !watched->isWidgetType() || open_.empty()) return false;
  return static_cast<QWidget*>(watched)->window() != open_.back().box;
}

}  // namespace qt_backend
