#include "ErrorBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <algorithm>
#include <new>
#include <sys/mman.h>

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
// process inside Qt. So a box is made, or counted into, only while the process could still take
// kHeadroom bytes more, several times what a box with its window takes (about 0.6 MiB); the
// mapping is given back untouched. Otherwise Show throws before it calls Qt, and the caller writes
// the error elsewhere. That also leaves Qt this much for its own work while memory is short.
constexpr std::size_t kHeadroom = std::size_t{4} << 20;

bool HasHeadroom() {
  void* probe = mmap(nullptr, kHeadroom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  munmap(probe, kHeadroom);
  return true;
}

}  // namespace

void ErrorBoxes::Show(QWidget* parent, const QString& title, const QString& text) {
  if (!HasHeadroom()) throw std::bad_alloc();
  if (open_.size() >= kMaxOpen) {
    const auto same = std::find_if(open_.rbegin(), open_.rend(),
                                   [&](const Open& open) { return open.text == text && open.title == title; });
    if (same != open_.rend()) {
      same->box->setText(WithRepeats(text, ++same->repeats));
      return;
    }
  }
  auto* box = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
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
  open_.push_back({box, title, text, 0});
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

QString WithRepeats(const QString& text, std::int64_t repeats) {
  // Grouped by thousands with commas whatever the locale, as the program's other texts are fixed too.
  QString digits = QString::number(repeats);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
  return QStringLiteral("%1 (and %2 more)").arg(text, digits);
}

}  // namespace qt_backend
