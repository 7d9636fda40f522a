#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <cstddef>
#include <unordered_map>
#include <vector>

class QWidget;
class TControl;
class TForm;

namespace qt_backend {

class AccessibleFormWindow;

// The windowless controls that the form's program makes at run time, as one panel among the
// form's children, named as the form's class names it (FormAccessibility), holding them in the
// order in which the form paints them. However many there are, the form itself keeps a handful of
// children, which is what a screen reader walks whenever the focus or a window changes. The
// interfaces of the controls are made when a reader first asks for them.
class AccessibleLabelGroup final : public QAccessibleInterface {
 public:
  AccessibleLabelGroup(AccessibleFormWindow& form_window, QWidget& window, const TForm& form);
  ~AccessibleLabelGroup() override;
  AccessibleLabelGroup(const AccessibleLabelGroup&) = delete;
  AccessibleLabelGroup& operator=(const AccessibleLabelGroup&) = delete;

  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;

  // Whether the control at that position in the form's list is one of the group's labels.
  bool Holds(std::size_t position) const;
  // The interface of the label at that position in the form's list.
  QAccessibleInterface* Label(const TControl& control, std::size_t position) const;

 private:
  // Notes where the controls outside the group stand, when the list has changed since last time.
  void Index(bool force) const;

  AccessibleFormWindow& form_window_;
  QWidget& window_;
  const TForm& form_;
  // Positions of the controls outside the group (the windowed ones and those the form's class
  // names), ascending. They are few, and all else in the form's list is a label of the group.
  mutable std::vector<std::size_t> outside_;
  mutable std::size_t indexed_size_ = SIZE_MAX;
  mutable std::unordered_map<const TControl*, QAccessible::Id> labels_;
};

}  // namespace qt_backend
