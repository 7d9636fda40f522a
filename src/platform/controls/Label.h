#pragma once

#include <span>

#include "Control.h"

// A windowless text drawn by its parent. With AutoSize, which is on by default, it takes the size of
// its caption in its font.
class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);

  bool AutoSize() const { return fields().ClassFlag(Fields::kAutoSize); }
  void SetAutoSize(bool auto_size);

  void Loaded() override;
  void FontChanged() override { AdjustBounds(); }
  // Opaque: the caption at the label's left edge, in its font, on its parent's colour.
  void Paint(Canvas& canvas) const override;

  // The properties a stored layout may set on a label beyond a control's, and the setting of one:
  // false when a label has no property of that path.
  static std::span<const PropertyRow<TLabel>> StoredProperties();
  static bool SetStoredProperty(TLabel& label, const StoredProperty& property, const StoredHandlers& handlers);
  // Where each row of the tables that SetStoredProperty looks through lies, this class's first.
  static void StoredPaths(std::vector<StoredPath>& paths);

 protected:
  void CaptionChanged() override;

 private:
  // The label's state. Its flags are in the control's class flags, where they cost nothing; a field
  // here costs 8 bytes a label (the size is checked in Label.cpp).
  struct Fields : TControl::Fields {
    static constexpr std::uint8_t kAutoSize = 1;
    Fields() { SetClassFlag(kAutoSize, true); }
  };

  Fields& fields() const { return static_cast<Fields&>(TControl::fields()); }
  void AdjustBounds();
  void FitToCaption();
};
