/*
 * Adds a check box's caption and state to what NativeControl shares.
 */
#pragma once

#include <QCheckBox>

#include "NativeControl.h"

class TCheckBox;

namespace qt_backend {

class NativeCheckBox final : public NativeControl, public CheckBoxWidget {
 public:
  NativeCheckBox(TCheckBox& check_box, QWidget* parent);

  void SetCaption(std::string_view caption) override;
  void SetChecked(bool checked) override;

  // The cast holds because the constructor passes a QCheckBox.
  QCheckBox* Box() const { return static_cast<QCheckBox*>(Widget()); }
};

}  // namespace qt_backend
