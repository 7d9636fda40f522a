#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/application/Backend.h"
#include "Control.h"

// A control with a real widget of its system, such as a check box: the widget is made when the
// control gets a parent with a window, shows the control's caption, font, place and visibility, and
// is a stop of the keyboard's focus. A class derived from it names the kind of its widget, shows its
// own state on it (ShowOwnState) and takes what the user did to it from its backend.
class TWindowedControl : public TControl {
 public:
  ~TWindowedControl() override;

  // The place in the order in which the keyboard's focus moves among the form's windowed controls
  // (Tab, Shift+Tab), the lowest first; the first one has the focus when the form is activated.
  std::int32_t TabOrder() const { return tab_order_; }
  void SetTabOrder(std::int32_t tab_order) { tab_order_ = tab_order; }

  bool Windowed() const override { return true; }
  void FontChanged() override;

  // What the backend makes for this control (Backend::CreateWidget): the widget of the class of
  // that name, such as "TCheckBox".
  std::string_view WidgetKind() const { return widget_kind_; }
  // The widget while the control has a parent with a window, or null.
  ControlWidget* Widget() const { return widget_.get(); }

  // Shows the control's own state (beyond caption, font, place and visibility) on its widget: once
  // it is made, and again where the widget changed itself without the layer's leave, such as a
  // click while an error box blocks input.
  virtual void ShowOwnState() {}

  // The properties a stored layout may set on a windowed control beyond a control's, and the
  // setting of one: false when it has no property of that path.
  static std::span<const PropertyRow<TWindowedControl>> StoredProperties();
  static bool SetStoredProperty(TWindowedControl& control, const StoredProperty& property, const StoredHandlers& handlers);
  // Where each row of the tables that SetStoredProperty looks through lies: a windowed control's
  // rows under the table of the class derived from it, whose stored layouts set them, then a
  // control's.
  static void StoredPaths(std::string_view table, std::vector<StoredPath>& paths);

 protected:
  // widget_kind is the name of the derived class, a string that lives as long as the program.
  TWindowedControl(TComponent* owner, const char* widget_kind);

  void CaptionChanged() override;
  void ParentChanged() override;
  void VisibleChanged() override;
  void BoundsChanged() override;

 private:
  const char* widget_kind_;
  std::unique_ptr<ControlWidget> widget_;
  std::int32_t tab_order_ = 0;
};
