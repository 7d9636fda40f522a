/*
 * Describes one control painted by the form, reading its caption, bounds and visibility from the
 * live control at each request. Those requests go through Control(), which looks the remembered
 * address up in the form's list before anything is read through it. When the control is gone,
 * texts and rectangles come back empty and the state says invalid.
 */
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

// Compares addresses only and never reads through control_ until it is found in the list. The
// remembered position makes the usual case one comparison; if a control before this one was
// removed, say moving it from 5 to 4, the search finds it and stores 4 for the next call.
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
  // The sums are taken in 64 bits and then clamped, since bounds near the limits of int would
  // overflow: an origin of 2000 plus a left of 2147483000 gives 2147483647.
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
  // Measured against the window's own area, not the screen; a control that merely overlaps its
  // edge still counts as on screen.
  state.offscreen = !bounds.Intersects(TRect{0, 0, window_.width(), window_.height()});
  state.readOnly = true;
  return state;
}

void* AccessiblePaintedControl::interface_cast(QAccessible::InterfaceType type) {
  // The cast must name the base: the text interface is a second base with its own address, and the
  // void pointer returned can no longer be adjusted.
  return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
}

QFont AccessiblePaintedControl::LineFont() const {
  const TControl* control = Control();
  return control != nullptr ? FontCache::ToQFont(control->Font()) : QFont();
}

std::string_view AccessiblePaintedControl::LineLanguage() const { return FormAccessibility::Of(form_).language; }

}  // namespace qt_backend
