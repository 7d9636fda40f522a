#pragma once

#include <QCheckBox>

#include "FontCache.h"
#include "platform/application/Backend.h"

class TCheckBox;

namespace qt_backend {

class NativeCheckBox final : public CheckBoxWidget {
 public:
  NativeCheckBox(TCheckBox& check_box, QWidget* parent);
  ~NativeCheckBox() override;

  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
  void SetCaption(std::string_view caption) override;
  void SetFont(const TFont& font) override;
  void SetVisible(bool visible) override;
  void SetChecked(bool checked) override;

  QCheckBox* Widget() const { return widget_; }

 private:
  QCheckBox* widget_;  // owned by its parent window as well; deleted here first
};

}  // namespace qt_backend
