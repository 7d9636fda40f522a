/*
 * Passes caption and state to a QCheckBox, and its clicks back to the control.
 */
#include "NativeCheckBox.h"

#include "ToQString.h"
#include "platform/controls/CheckBox.h"

namespace qt_backend {

NativeCheckBox::NativeCheckBox(TCheckBox& check_box, QWidget* parent) : NativeControl(check_box, new QCheckBox(parent)) {
  Box()->setTristate(false);
  // setChecked does not emit clicked, so SetChecked causes no call back here.
  QObject::connect(Box(), &QCheckBox::clicked, [&check_box](bool checked) { check_box.Clicked(checked); });
}

void NativeCheckBox::SetCaption(std::string_view caption) { Box()->setText(ToQString(caption)); }

void NativeCheckBox::SetChecked(bool checked) { Box()->setChecked(checked); }

}  // namespace qt_backend
