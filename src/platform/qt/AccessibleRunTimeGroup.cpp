/*
 * Shows the form's run-time controls as one childless panel whose name doubles as its line of
 * text. The name, description and bounds come from the form's accessibility data, while visibility
 * and font come from the window. Requests for the name always read it anew and refresh the stored
 * copy, which the text requests then share for a short time.
 */
#include "AccessibleRunTimeGroup.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "AccessibleForm.h"
#include "ToQString.h"
#include "ToQtRole.h"
#include "platform/controls/Form.h"
#include "platform/accessibility/FormAccessibility.h"

namespace qt_backend {

AccessibleRunTimeGroup::AccessibleRunTimeGroup(AccessibleForm& form_window, QWidget& window, const TForm& form)
    : form_window_(form_window), window_(window), form_(form) {}

QWindow* AccessibleRunTimeGroup::window() const { return form_window_.window(); }

QAccessibleInterface* AccessibleRunTimeGroup::parent() const { return &form_window_; }

QString AccessibleRunTimeGroup::Name() const {
  name_ = ToQString(form_window_.Accessibility().GroupName(form_));
  // Started after the reading, so the copy's age does not include the time the reading took.
  name_read_.start();
  return name_;
}

QString AccessibleRunTimeGroup::TextName() const {
  // A reader reading the text asks for it a character or a line at a time, within a few
  // milliseconds; the count it reads may be that much older.
  constexpr qint64 kReadAgainAfterMs = 50;
  // An invalid timer means that no name has been read yet. Reuse does not restart the timer, so
  // the copy's age stays bounded: after a reading at 0 ms, requests at 30 and 49 ms share it and
  // one at 50 ms reads again.
  return name_read_.isValid() && name_read_.elapsed() < kReadAgainAfterMs ? name_ : Name();
}

void* AccessibleRunTimeGroup::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
}

QString AccessibleRunTimeGroup::text(QAccessible::Text kind) const {
  switch (kind) {
    case QAccessible::Name:
      return Name();
    case QAccessible::Description:
      return ToQString(form_window_.Accessibility().GroupDescription());
    default:
      return {};
  }
}

QAccessible::Role AccessibleRunTimeGroup::role() const { return ToQtRole(AccessibleRole::Panel); }

QRect AccessibleRunTimeGroup::rect() const {
  const TRect bounds = form_window_.Accessibility().GroupBounds(form_);
  // Without this, an empty group would be reported with an origin on the screen.
  if (bounds.Empty()) return {};
  const QPoint origin = window_.mapToGlobal(QPoint(0, 0));
  const auto clamp = [](std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); };
  return QRect(clamp(std::int64_t{origin.x()} + bounds.left), clamp(std::int64_t{origin.y()} + bounds.top),
               clamp(std::int64_t{bounds.right} - bounds.left), clamp(std::int64_t{bounds.bottom} - bounds.top));
}

QAccessible::State AccessibleRunTimeGroup::state() const {
  QAccessible::State state;
  state.invisible = !window_.isVisible();
  state.readOnly = true;
  return state;
}

QRect AccessibleRunTimeGroup::LineBounds() const {
  const QRect whole = rect();
  // The text is a single line, so its box keeps the group's width but is only one line of the
  // window's font high; hit tests further down find no character.
  return QRect(whole.topLeft(), QSize(whole.width(), QFontMetrics(window_.font()).height()));
}

QFont AccessibleRunTimeGroup::LineFont() const { return window_.font(); }

std::string_view AccessibleRunTimeGroup::LineLanguage() const {
  return form_window_.Accessibility().Words().language;
}

}  // namespace qt_backend
