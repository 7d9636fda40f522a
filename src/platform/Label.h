#pragma once

#include "Control.h"

// A windowless text drawn by its parent. With AutoSize, which is on by default, it takes the size of
// its caption in its font.
class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);

  bool AutoSize() const { return cold().auto_size; }
  void SetAutoSize(bool auto_size);

  void Loaded() override;
  void FontChanged() override { AdjustBounds(); }

  // Sets a property read from a stored layout, from the table in Label.cpp; false when a label has no
  // property of that path.
  static bool SetStoredProperty(TLabel& label, const StoredProperty& property, TForm& form);

 protected:
  void CaptionChanged() override;

 private:
  void AdjustBounds();
  void FitToCaption();
};
