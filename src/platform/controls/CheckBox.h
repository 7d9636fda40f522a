#pragma once

#include <span>

#include "WindowedControl.h"

// A two-state check box with a widget of its own; each click turns it from unchecked to checked or
// back.
class TCheckBox : public TWindowedControl {
 public:
  // The kind of widget a backend makes for a check box: a CheckBoxWidget.
  static constexpr const char* kWidgetKind = "TCheckBox";

  explicit TCheckBox(TComponent* owner);
  ~TCheckBox() override;

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

  void ShowOwnState() override;

  // The properties a stored layout may set on a check box beyond a windowed control's, and the
  // setting of one: false when a check box has no property of that path.
  static std::span<const PropertyRow<TCheckBox>> StoredProperties();
  static bool SetStoredProperty(TCheckBox& check_box, const StoredProperty& property, const StoredHandlers& handlers);
  // Where each row of the tables that SetStoredProperty looks through lies, this class's first.
  static void StoredPaths(std::vector<StoredPath>& paths);

  // Turns the box over, as a click does.
  void Click() { SetChecked(!checked_); }
  // The widget reports that the user clicked the box, leaving it checked or not: run as a handler
  // is, its error shown.
  void Clicked(bool checked);

 private:
  bool checked_ = false;
};
