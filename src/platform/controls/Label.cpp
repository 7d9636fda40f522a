#include "Label.h"

#include "platform/application/Backend.h"
#include "Canvas.h"
#include "platform/objects/ComponentClass.h"
#include "ControlParent.h"
#include "platform/application/ProgramServices.h"
#include "platform/layout/PropertyTable.h"

TLabel::TLabel(TComponent* owner) : TControl(owner, MakeFields<Fields>()) {
  static_assert(sizeof(Fields) == 64, "a label's field part is a control's: its flags cost nothing");
}

void TLabel::SetAutoSize(bool auto_size) {
  if (auto_size == AutoSize()) return;
  fields().SetClassFlag(Fields::kAutoSize, auto_size);
  AdjustBounds();
}

void TLabel::CaptionChanged() {
  if (AutoSize()) {
    AdjustBounds();
  } else {
    InvalidateOnParent(BoundsRect());
  }
}

void TLabel::AdjustBounds() {
  if (!AutoSize()) return;
  // While its form is being read, the label waits for all of its stored properties (its font may
  // follow its caption) and sizes itself once, in Loaded.
  if (Owner() != nullptr && Owner()->Loading()) return;
  FitToCaption();
}

void TLabel::Loaded() {
  // The form calls this while it still counts as loading, once every stored property is in.
  if (AutoSize()) FitToCaption();
}

void TLabel::FitToCaption() {
  const TSize extent = RequiredServices("TLabel").Platform().Metrics().TextExtent(Font(), Caption());
  if (extent.cx == Width() && extent.cy == Height()) {
    InvalidateOnParent(BoundsRect());
  } else {
    SetBounds(Left(), Top(), extent.cx, extent.cy);
  }
}

void TLabel::Paint(Canvas& canvas) const {
  const TRect bounds = BoundsRect();
  canvas.TextRect(bounds, bounds.left, bounds.top, Font(), Parent()->ChildColor(), Caption());
}

[[maybe_unused]] static const bool kRegistered = ComponentClass::Register<TLabel>("TLabel");

std::span<const PropertyRow<TLabel>> TLabel::StoredProperties() {
  static constexpr PropertyRow<TLabel> kProperties[] = {
      Property<&TLabel::SetAutoSize>("AutoSize"),
  };
  return kProperties;
}

void TLabel::StoredPaths(std::vector<StoredPath>& paths) {
  AppendStoredPaths("TLabel", StoredProperties(), paths);
  TControl::StoredPaths(paths);
}

bool TLabel::SetStoredProperty(TLabel& label, const StoredProperty& property, const StoredHandlers& handlers) {
  return SetFromTable(StoredProperties(), label, property, handlers) || TControl::SetStoredProperty(label, property, handlers);
}

static_assert(sizeof(TLabel) == 16, "a label is only its object part (see PartPools.h)");
