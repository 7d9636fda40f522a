#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <unordered_map>
#include <vector>

class QWidget;
class TControl;
class TForm;
struct FormAccessibility;

namespace qt_backend {

class AccessibleRunTimeGroup;

// What assistive technology sees of a form's window. Its children are its real widgets (the check
// box), then the group of the controls made at run time (AccessibleRunTimeGroup) when the form's
// class names one, then the windowless controls outside it, each with the role the class gives
// it (FormAccessibility). Those come last because a screen reader looks for the status bar from
// the last child backwards, and descends into every child it meets before it.
class AccessibleForm final : public QAccessibleWidget {
 public:
  AccessibleForm(QWidget* window, const TForm& form);
  ~AccessibleForm() override;
  AccessibleForm(const AccessibleForm&) = delete;
  AccessibleForm& operator=(const AccessibleForm&) = delete;

  // Makes Qt ask this class for the interface of every form window; once per process.
  static void Install();

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  const FormAccessibility& Accessibility() const { return accessibility_; }
  // The group of the controls made at run time, or null when the form's class names none.
  AccessibleRunTimeGroup* Labels() const;
  // The interface of a windowless control outside the group.
  QAccessibleInterface* Ungrouped(const TControl& control) const;

 private:
  QWidget& Window() const { return *widget(); }
  int GroupChildren() const { return Labels() != nullptr ? 1 : 0; }

  const TForm& form_;
  const FormAccessibility& accessibility_;
  mutable QAccessible::Id labels_ = 0;  // made on first use
  mutable std::unordered_map<const TControl*, QAccessible::Id> ungrouped_;
};

}  // namespace qt_backend
