#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <cstddef>
#include <utility>
#include <vector>

class QWidget;
class TControl;
class TForm;

namespace qt_backend {

class AccessibleLabelGroup;

// What assistive technology sees of a form's window. Its children are its real widgets (the check
// box), then the panel of the labels made at run time (AccessibleLabelGroup), then the windowless
// controls of the form's stored layout: in this program the status line, which a reader finds as
// the window's status bar. The status bar comes last because a screen reader looks for it from
// the last child backwards, and descends into every child it meets before it.
class AccessibleFormWindow final : public QAccessibleWidget {
 public:
  AccessibleFormWindow(QWidget* window, const TForm& form);
  ~AccessibleFormWindow() override;
  AccessibleFormWindow(const AccessibleFormWindow&) = delete;
  AccessibleFormWindow& operator=(const AccessibleFormWindow&) = delete;

  // Makes Qt ask this class for the interface of every form window; once per process.
  static void Install();
  // The windowless controls of the form's stored layout: the form class names them in its table
  // of fields.
  static std::vector<const TControl*> StoredPaintedControls(const TForm& form);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  AccessibleLabelGroup& Labels() const;
  // The interface of a windowless control of the stored layout.
  QAccessibleInterface* StatusLine(const TControl& control) const;

 private:
  QWidget& Window() const { return *widget(); }

  const TForm& form_;
  mutable QAccessible::Id labels_ = 0;  // made on first use
  mutable std::vector<std::pair<const TControl*, QAccessible::Id>> status_lines_;
};

}  // namespace qt_backend
