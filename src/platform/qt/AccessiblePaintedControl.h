#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <cstddef>
#include <string_view>

class QWidget;
class TControl;
class TForm;

#include "AccessibleLineText.h"

namespace qt_backend {

// A windowless control that the form paints, as assistive technology reads it: its caption as its
// name and its text (in the language of the form's texts), its place on the screen, the role it
// is given (a label, or the form's status line) and the description the form's class gives it. It holds on to its control by address and checks on every use that the form still
// has it, so a reader that keeps it after the control has gone finds it invalid rather than
// reading freed memory.
class AccessiblePaintedControl final : public QAccessibleInterface, public AccessibleLineText {
 public:
  // position: where the control stands in the form's list of controls.
  AccessiblePaintedControl(QAccessibleInterface& parent, QWidget& window, const TForm& form, const TControl& control,
                           std::size_t position, QAccessible::Role role);

  bool isValid() const override { return Control() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return &parent_; }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return role_; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  using AccessibleLineText::text;

  // AccessibleLineText: a caption, in the language of the form's texts.
  QString LineText() const override { return text(QAccessible::Name); }
  QRect LineBounds() const override { return rect(); }
  QFont LineFont() const override;
  std::string_view LineLanguage() const override;

  // The control, or null when the form no longer has it.
  const TControl* Control() const;
  // Where the control stood in the form's list when last seen.
  std::size_t Position() const { return position_; }

 private:
  QAccessibleInterface& parent_;
  QWidget& window_;
  const TForm& form_;
  const TControl* control_;
  mutable std::size_t position_;
  QAccessible::Role role_;
};

}  // namespace qt_backend
