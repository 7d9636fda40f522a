#include "Label.h"

#include "Backend.h"
#include "ProgramServices.h"
#include "PropertyTable.h"

TLabel::TLabel(TComponent* owner) : TControl(owner) {}

void TLabel::SetAutoSize(bool auto_size) {
  if (auto_size == cold().auto_size) return;
  cold().auto_size = auto_size;
  AdjustBounds();
}

void TLabel::CaptionChanged() {
  if (cold().auto_size) {
    AdjustBounds();
  } else {
    InvalidateOnParent(BoundsRect());
  }
}

void TLabel::AdjustBounds() {
  if (!cold().auto_size) return;
  // While its form is being read, the label waits for all of its stored properties (its font may
  // follow its caption) and sizes itself once, in Loaded.
  if (Owner() != nullptr && Owner()->Loading()) return;
  FitToCaption();
}

void TLabel::Loaded() {
  // The form calls this while it still counts as loading, once every stored property is in.
  if (cold().auto_size) FitToCaption();
}

void TLabel::FitToCaption() {
  const TSize extent = RequiredServices("TLabel").GetBackend().Metrics().TextExtent(Font(), Caption());
  if (extent.cx == Width() && extent.cy == Height()) {
    InvalidateOnParent(BoundsRect());
  } else {
    SetBounds(Left(), Top(), extent.cx, extent.cy);
  }
}

bool TLabel::SetStoredProperty(TLabel& label, const StoredProperty& property, TForm& form) {
  static constexpr PropertyRow<TLabel> kProperties[] = {
      Property<&TLabel::SetAutoSize>("AutoSize"),
  };
  return SetFromTable(kProperties, label, property, form) || TControl::SetStoredProperty(label, property, form);
}

static_assert(sizeof(TLabel) == 32, "a label is only its hot part (see ColdParts.h)");
