#include "NativeControl.h"

#include <algorithm>

#include "FontCache.h"
#include "ToQString.h"
#include "platform/accessibility/FormAccessibility.h"
#include "platform/controls/Form.h"
#include "platform/controls/WindowedControl.h"

namespace qt_backend {
namespace {

// The property that marks a widget as a windowed control's, holding the control.
constexpr char kControlProperty[] = "satoviControl";

}  // namespace

NativeControl::NativeControl(TWindowedControl& control, QWidget* widget) : control_(control), widget_(widget) {
  widget_->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(&control)));
  // What the control is for, as the form's class says it; read by assistive technology.
  if (const auto* form = dynamic_cast<const TForm*>(control.Parent())) {
    widget_->setAccessibleDescription(ToQString(FormAccessibility::Of(*form).DescriptionOf(*form, control)));
  }
}

NativeControl::~NativeControl() { delete widget_; }

TWindowedControl* NativeControl::ControlOf(const QWidget* widget) {
  return widget == nullptr ? nullptr : static_cast<TWindowedControl*>(widget->property(kControlProperty).value<void*>());
}

void NativeControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void NativeControl::SetFont(const TFont& font) { widget_->setFont(FontCache::ToQFont(font)); }

void NativeControl::SetVisible(bool visible) { widget_->setVisible(visible); }

}  // namespace qt_backend
