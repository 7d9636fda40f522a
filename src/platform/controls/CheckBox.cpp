/*
 * Holds the checked state and keeps the widget showing it: the widget's clicks and a stored
 * layout's value both go through SetChecked, which passes on only a change.
 */
#include "CheckBox.h"

#include "platform/objects/ComponentClass.h"
#include "platform/application/ProgramServices.h"
#include "platform/layout/PropertyTable.h"

TCheckBox::TCheckBox(TComponent* owner) : TWindowedControl(owner, kWidgetKind) {}

TCheckBox::~TCheckBox() = default;

void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  ShowOwnState();
}

void TCheckBox::ShowOwnState() {
  // With no CheckBoxWidget the cast gives null, and checked_ alone keeps the state.
  if (auto* widget = dynamic_cast<CheckBoxWidget*>(Widget())) widget->SetChecked(checked_);
}

void TCheckBox::Clicked(bool checked) {
  RunHandler([this, checked] { SetChecked(checked); });
}

[[maybe_unused]] static const bool kRegistered = ComponentClass::Register<TCheckBox>("TCheckBox");

std::span<const PropertyRow<TCheckBox>> TCheckBox::StoredProperties() {
  static constexpr PropertyRow<TCheckBox> kProperties[] = {
      Property<&TCheckBox::SetChecked>("Checked"),
  };
  return kProperties;
}

void TCheckBox::StoredPaths(std::vector<StoredPath>& paths) {
  AppendStoredPaths("TCheckBox", StoredProperties(), paths);
  TWindowedControl::StoredPaths("TCheckBox", paths);
}

bool TCheckBox::SetStoredProperty(TCheckBox& check_box, const StoredProperty& property, const StoredHandlers& handlers) {
  // The check box's own table is asked first; the windowed control's is tried only when that
  // returns false, for example for any path but Checked.
  return SetFromTable(StoredProperties(), check_box, property, handlers) ||
         TWindowedControl::SetStoredProperty(check_box, property, handlers);
}
