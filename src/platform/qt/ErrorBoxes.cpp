#include "ErrorBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <algorithm>
#include <new>
#include <sys/mman.h>

#include "ToQString.h"
#include "platform/ErrorStorm.h"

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

void ErrorBoxes::Show(QWidget* parent, std::string_view title, std::string_view text) {
  if (!HasHeadroom()) throw std::bad_alloc();
  if (Open* same = ErrorStorm::CountInto(open_, title, text)) {
    same->box->setText(ToQString(ErrorStorm::WithRepeats(text, ++same->repeats)));
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Critical, ToQString(title), ToQString(text), QMessageBox::Ok, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);  // a message box would be application-modal
  // Answered or freed with its parent, it is no longer open. Once answered, the box below takes the
  // focus, as it would from a stack of modal boxes; not while the parent frees them all.
  connect(box, &QDialog::finished, this, [this, box] {
    Forget(box);
    if (!open_.empty()) open_.back().box->activateWindow();
  });
  connect(box, &QObject::destroyed, this, [this, box] { Forget(box); });
  if (open_.empty()) qApp->installEventFilter(this);
  open_.push_back({box, std::string(title), std::string(text), 0});
  box->show();
}

void ErrorBoxes::Forget(const QMessageBox* box) {
  const auto it = std::find_if(open_.begin(), open_.end(), [box](const Open& open) { return open.box == box; });
  if (it == open_.end()) return;
  open_.erase(it);
  if (open_.empty()) qApp->removeEventFilter(this);
}

bool ErrorBoxes::eventFilter(QObject* watched, QEvent* event) {
  if (!IsInput(event->type()) || !watched->isWidgetType() || open_.empty()) return false;
  return static_cast<QWidget*>(watched)->window() != open_.back().box;
}

}  // namespace qt_backend
