#include "CheckBox.h"

#include "platform/objects/ComponentClass.h"
#include "ControlParent.h"
#include "platform/application/ProgramServices.h"
#include "platform/layout/PropertyTable.h"

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner) {}

TCheckBox::~TCheckBox() = default;

void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (widget_) widget_->SetChecked(checked);
}

void TCheckBox::Clicked(bool checked) {
  RunHandler([this, checked] { SetChecked(checked); });
}

void TCheckBox::ParentChanged() {
  widget_.reset();
  if (Parent() == nullptr || Parent()->Window() == nullptr) return;
  widget_ = RequiredServices("TCheckBox").Platform().CreateCheckBox(*this, *Parent()->Window());
  widget_->SetBounds(Left(), Top(), Width(), Height());
  widget_->SetCaption(Caption());
  widget_->SetFont(Font());
  widget_->SetChecked(checked_);
  widget_->SetVisible(Visible());
}

void TCheckBox::FontChanged() {
  if (widget_) widget_->SetFont(Font());
}

void TCheckBox::CaptionChanged() {
  if (widget_) widget_->SetCaption(Caption());
}

void TCheckBox::VisibleChanged() {
  if (widget_) widget_->SetVisible(Visible());
}

void TCheckBox::BoundsChanged() {
  if (widget_) widget_->SetBounds(Left(), Top(), Width(), Height());
}

[[maybe_unused]] static const bool kRegistered = ComponentClass::Register<TCheckBox>("TCheckBox");

std::span<const PropertyRow<TCheckBox>> TCheckBox::StoredProperties() {
  static constexpr PropertyRow<TCheckBox> kProperties[] = {
      Property<&TCheckBox::SetChecked>("Checked"),
      Property<&TCheckBox::SetTabOrder>("TabOrder"),
  };
  return kProperties;
}

void TCheckBox::StoredPaths(std::vector<StoredPath>& paths) {
  AppendStoredPaths("TCheckBox", StoredProperties(), paths);
  TControl::StoredPaths(paths);
}

bool TCheckBox::SetStoredProperty(TCheckBox& check_box, const StoredProperty& property, const StoredHandlers& handlers) {
  return SetFromTable(StoredProperties(), check_box, property, handlers) || TControl::SetStoredProperty(check_box, property, handlers);
}
