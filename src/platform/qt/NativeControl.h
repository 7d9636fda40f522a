#pragma once

#include <QWidget>

#include "platform/application/Backend.h"

class TWindowedControl;

namespace qt_backend {

// What the widgets of all windowed controls share: a widget in its form's window that knows its
// control, takes its place, font and visibility, and carries the description the form's class
// gives the control for assistive technology. A kind of widget adds its caption and state.
class NativeControl : public virtual ControlWidget {
 public:
  ~NativeControl() override;
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;

  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
  void SetFont(const TFont& font) override;
  void SetVisible(bool visible) override;

  TWindowedControl& Control() const { return control_; }
  // The control of a widget made as one of these, or null for any other widget.
  static TWindowedControl* ControlOf(const QWidget* widget);

 protected:
  // Takes widget, made in the form's window, and deletes it before that window would.
  NativeControl(TWindowedControl& control, QWidget* widget);
  QWidget* Widget() const { return widget_; }

 private:
  TWindowedControl& control_;
  QWidget* widget_;
};

}  // namespace qt_backend
