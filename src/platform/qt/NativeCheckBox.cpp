#include "NativeCheckBox.h"

#include "ToQString.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/accessibility/FormAccessibility.h"

namespace qt_backend {

NativeCheckBox::NativeCheckBox(TCheckBox& check_box, QWidget* parent) : widget_(new QCheckBox(parent)) {
  widget_->setTristate(false);
  // What the box is for, as the form's class says it; read by assistive technology.
  if (const auto* form = dynamic_cast<const TForm*>(check_box.Parent())) {
    widget_->setAccessibleDescription(ToQString(FormAccessibility::Of(*form).DescriptionOf(*form, check_box)));
  }
  QObject::connect(widget_, &QCheckBox::clicked, [&check_box](bool checked) { check_box.Clicked(checked); });
}

NativeCheckBox::~NativeCheckBox() { delete widget_; }

void NativeCheckBox::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void NativeCheckBox::SetCaption(std::string_view caption) {
  widget_->setText(ToQString(caption));
}

void NativeCheckBox::SetFont(const TFont& font) { widget_->setFont(FontCache::ToQFont(font)); }

void NativeCheckBox::SetVisible(bool visible) { widget_->setVisible(visible); }

void NativeCheckBox::SetChecked(bool checked) { widget_->setChecked(checked); }

}  // namespace qt_backend
