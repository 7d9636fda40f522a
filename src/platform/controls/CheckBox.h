#pragma once

#include <memory>
#include <span>

#include "platform/application/Backend.h"
#include "Control.h"

// A two-state check box with a widget of its own; each click turns it from unchecked to checked or
// back.
class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TComponent* owner);
  ~TCheckBox() override;

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

  // The place in the order in which the keyboard's focus moves among the form's windowed controls
  // (Tab, Shift+Tab), the lowest first; the first one has the focus when the form is activated.
  std::int32_t TabOrder() const { return tab_order_; }
  void SetTabOrder(std::int32_t tab_order) { tab_order_ = tab_order; }

  bool Windowed() const override { return true; }
  void FontChanged() override;

  // The properties a stored layout may set on a check box beyond a control's, and the setting of
  // one: false when a check box has no property of that path.
  static std::span<const PropertyRow<TCheckBox>> StoredProperties();
  static bool SetStoredProperty(TCheckBox& check_box, const StoredProperty& property, const StoredHandlers& handlers);
  // Where each row of the tables that SetStoredProperty looks through lies, this class's first.
  static void StoredPaths(std::vector<StoredPath>& paths);

  // Turns the box over, as a click does.
  void Click() { SetChecked(!checked_); }
  // The widget reports that the user clicked the box, leaving it checked or not: run as a handler
  // is, its error shown.
  void Clicked(bool checked);

 protected:
  void CaptionChanged() override;
  void ParentChanged() override;
  void VisibleChanged() override;
  void BoundsChanged() override;

 private:
  std::unique_ptr<CheckBoxWidget> widget_;
  bool checked_ = false;
  std::int32_t tab_order_ = 0;
};
