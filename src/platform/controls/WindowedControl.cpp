/*
 * Keeps a backend widget in step with a control's state. ParentChanged makes the widget and pushes
 * the whole state to it; the other change hooks each pass on what changed, if there is a widget.
 * Changes made without one are not lost, since ParentChanged reads the control's current values
 * when it makes the next.
 */
#include "WindowedControl.h"

#include "ControlParent.h"
#include "platform/application/ProgramServices.h"
#include "platform/layout/PropertyTable.h"

TWindowedControl::TWindowedControl(TComponent* owner, const char* widget_kind)
    : TControl(owner), widget_kind_(widget_kind) {}

TWindowedControl::~TWindowedControl() = default;

void TWindowedControl::ParentChanged() {
  // The old widget goes first, so a control left without a parent, or whose parent has no window,
  // ends with none.
  widget_.reset();
  if (Parent() == nullptr || Parent()->Window() == nullptr) return;
  widget_ = RequiredServices(widget_kind_).Platform().CreateWidget(widget_kind_, *this, *Parent()->Window());
  widget_->SetBounds(Left(), Top(), Width(), Height());
  widget_->SetCaption(Caption());
  widget_->SetFont(Font());
  ShowOwnState();
  // Visibility comes last, so the widget has its place, caption, font and own state before it is
  // told to show.
  widget_->SetVisible(Visible());
}

void TWindowedControl::FontChanged() {
  if (widget_) widget_->SetFont(Font());
}

void TWindowedControl::CaptionChanged() {
  if (widget_) widget_->SetCaption(Caption());
}

void TWindowedControl::VisibleChanged() {
  if (widget_) widget_->SetVisible(Visible());
}

void TWindowedControl::BoundsChanged() {
  if (widget_) widget_->SetBounds(Left(), Top(), Width(), Height());
}

std::span<const PropertyRow<TWindowedControl>> TWindowedControl::StoredProperties() {
  static constexpr PropertyRow<TWindowedControl> kProperties[] = {
      Property<&TWindowedControl::SetTabOrder>("TabOrder"),
  };
  return kProperties;
}

void TWindowedControl::StoredPaths(std::string_view table, std::vector<StoredPath>& paths) {
  AppendStoredPaths(table, StoredProperties(), paths);
  TControl::StoredPaths(paths);
}

bool TWindowedControl::SetStoredProperty(TWindowedControl& control, const StoredProperty& property,
                                         const StoredHandlers& handlers) {
  return SetFromTable(StoredProperties(), control, property, handlers) || TControl::SetStoredProperty(control, property, handlers);
}
