#include "AccessiblePaintedControl.h"

#include <QFontMetrics>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "FontCache.h"
#include "ToQString.h"
#include "platform/controls/Form.h"
#include "platform/accessibility/FormAccessibility.h"

namespace qt_backend {
namespace {

int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

AccessiblePaintedControl::AccessiblePaintedControl(QAccessibleInterface& parent, QWidget& window, const TForm& form,
                                                   const TControl& control, std::size_t position, QAccessible::Role role)
    : parent_(parent), window_(window), form_(form), control_(&control), position_(position), role_(role) {}

QWindow* AccessiblePaintedControl::window() const { return parent_.window(); }

const TControl* AccessiblePaintedControl::Control() const {
  const std::vector<TControl*>& controls = form_.Controls();
  if (position_ < controls.size() && controls[position_] == control_) return control_;
  const auto found = std::find(controls.begin(), controls.end(), control_);
  if (found == controls.end()) return nullptr;
  position_ = static_cast<std::size_t>(found - controls.begin());
  return control_;
}

QString AccessiblePaintedControl::text(QAccessible::Text kind) const {
  const TControl* control = Control();
  if (control == nullptr) return {};
  switch (kind) {
    case QAccessible::Name:
      return ToQString(control->Caption());
    case QAccessible::Description:
      return ToQString(FormAccessibility::Of(form_).DescriptionOf(form_, *control));
    default:
      return {};
  }
}

QRect AccessiblePaintedControl::rect() const {
  const TControl* control = Control();
  if (control == nullptr) return {};
  const TRect bounds = control->BoundsRect();
  const QPoint origin = window_.mapToGlobal(QPoint(0, 0));
  return QRect(ClampToInt(std::int64_t{origin.x()} + bounds.left), ClampToInt(std::int64_t{origin.y()} + bounds.top),
               ClampToInt(std::int64_t{bounds.right} - bounds.left), ClampToInt(std::int64_t{bounds.bottom} - bounds.top));
}

QAccessible::State AccessiblePaintedControl::state() const {
  QAccessible::State state;
  const TControl* control = Control();
  if (control == nullptr) {
    state.invalid = true;
    return state;
  }
  state.invisible = !control->Visible() || !window_.isVisible();
  const TRect bounds = control->BoundsRect();
  state.offscreen = !bounds.Intersects(TRect{0, 0, window_.width(), window_.height()});
  state.readOnly = true;
  return state;
}

void* AccessiblePaintedControl::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
}

QString AccessiblePaintedControl::text(int start, int end) const {
  const QString caption = text(QAccessible::Name);
  start = std::clamp(start, 0, static_cast<int>(caption.size()));
  end = std::clamp(end, start, static_cast<int>(caption.size()));
  return caption.mid(start, end - start);
}

QRect AccessiblePaintedControl::characterRect(int offset) const {
  const TControl* control = Control();
  const QString caption = text(QAccessible::Name);
  if (control == nullptr || offset < 0 || offset >= caption.size()) return {};
  const QFontMetrics metrics(FontCache::ToQFont(control->Font()));
  const QRect whole = rect();
  return QRect(whole.left() + metrics.horizontalAdvance(caption.left(offset)), whole.top(),
               metrics.horizontalAdvance(caption.at(offset)), whole.height());
}

int AccessiblePaintedControl::offsetAtPoint(const QPoint& point) const {
  const int count = characterCount();
  for (int offset = 0; offset < count; ++offset) {
    if (characterRect(offset).contains(point)) return offset;
  }
  return -1;
}

QString AccessiblePaintedControl::attributes(int /*offset*/, int* start, int* end) const {
  // One run over the whole caption, in the language of the form's texts, from which a reader
  // picks its voice.
  *start = 0;
  *end = characterCount();
  const std::string_view language = FormAccessibility::Of(form_).language;
  return language.empty() ? QString() : QStringLiteral("language:") + ToQString(language) + u';';
}

}  // namespace qt_backend
