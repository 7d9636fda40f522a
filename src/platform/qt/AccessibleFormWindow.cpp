/*
 * Presents a form's window to assistive technology as a tree that joins real widgets with things
 * the form merely paints. The numbering of children is shared by childCount, child and
 * indexOfChild, and has to stay the same in all three: widgets first, then the label group, then
 * the painted controls of the stored layout. The interfaces for the painted parts are made on
 * demand, registered with Qt, and remembered by id for reuse and for deletion with the window.
 */
#include "AccessibleFormWindow.h"

#include <QWidget>
#include <algorithm>

#include "AccessibleLabelGroup.h"
#include "AccessiblePaintedControl.h"
#include "FormWidget.h"
#include "platform/Form.h"

namespace qt_backend {
namespace {

QAccessibleInterface* MakeInterface(const QString& /*class_name*/, QObject* object) {
  // Keyed by type rather than by class name, which the window does not declare to Qt's meta-object system.
  if (auto* window = dynamic_cast<FormWidget*>(object)) return new AccessibleFormWindow(window, window->Form());
  // Null lets Qt go on to its other factories, so ordinary widgets keep their usual interfaces.
  return nullptr;
}

}  // namespace

AccessibleFormWindow::AccessibleFormWindow(QWidget* window, const TForm& form)
    : QAccessibleWidget(window, QAccessible::Window), form_(form) {}

AccessibleFormWindow::~AccessibleFormWindow() {
  // Registered interfaces belong to Qt's cache, so they are deleted through their ids rather than
  // by pointer.
  for (const auto& [control, id] : status_lines_) QAccessible::deleteAccessibleInterface(id);
  if (labels_ != 0) QAccessible::deleteAccessibleInterface(labels_);
}

void AccessibleFormWindow::Install() {
  // The initializer of a function-local static runs once, so repeated calls do not install the
  // factory again.
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(MakeInterface), true);
}

std::vector<const TControl*> AccessibleFormWindow::StoredPaintedControls(const TForm& form) {
  std::vector<const TControl*> controls;
  for (const FieldBinding& field : form.FormClass().fields) {
    const auto* control = dynamic_cast<const TControl*>(form.FindComponent(field.name));
    // A field may name something that is absent or is no control, for which the cast gives null.
    // Controls placed inside another parent are left out too, as are windowed ones, which count
    // among the widgets.
    if (control != nullptr && control->Parent() == &form && !control->Windowed()) controls.push_back(control);
  }
  return controls;
}

AccessibleLabelGroup& AccessibleFormWindow::Labels() const {
  if (labels_ == 0) {
    labels_ = QAccessible::registerAccessibleInterface(
        new AccessibleLabelGroup(*const_cast<AccessibleFormWindow*>(this), Window(), form_));
  }
  return *static_cast<AccessibleLabelGroup*>(QAccessible::accessibleInterface(labels_));
}

QAccessibleInterface* AccessibleFormWindow::StatusLine(const TControl& control) const {
  const auto found = std::find_if(status_lines_.begin(), status_lines_.end(),
                                  [&](const auto& entry) { return entry.first == &control; });
  if (found != status_lines_.end()) return QAccessible::accessibleInterface(found->second);
  const std::vector<TControl*>& controls = form_.Controls();
  // The position is where the control stands in the form's paint list, not its index among the
  // accessible children.
  const auto position = static_cast<std::size_t>(std::find(controls.begin(), controls.end(), &control) - controls.begin());
  const QAccessible::Id id = QAccessible::registerAccessibleInterface(new AccessiblePaintedControl(
      *const_cast<AccessibleFormWindow*>(this), Window(), form_, control, position, QAccessible::StatusBar));
  status_lines_.emplace_back(&control, id);
  return QAccessible::accessibleInterface(id);
}

int AccessibleFormWindow::childCount() const {
  // The 1 is the label group, which is counted even when it holds no labels or has not been made
  // yet.
  return QAccessibleWidget::childCount() + 1 + static_cast<int>(StoredPaintedControls(form_).size());
}

QAccessibleInterface* AccessibleFormWindow::child(int index) const {
  const int widgets = QAccessibleWidget::childCount();
  if (index < 0) return nullptr;
  if (index < widgets) return QAccessibleWidget::child(index);
  if (index == widgets) return &Labels();
  const std::vector<const TControl*> stored = StoredPaintedControls(form_);
  // With one widget, index 0 is that widget, 1 is the group and 2 becomes 0 here, the first stored
  // control.
  const auto at = static_cast<std::size_t>(index - widgets - 1);
  return at < stored.size() ? StatusLine(*stored[at]) : nullptr;
}

int AccessibleFormWindow::indexOfChild(const QAccessibleInterface* child) const {
  const int widgets = QAccessibleWidget::childCount();
  // The id is tested first so that a mere lookup does not create the group.
  if (labels_ != 0 && child == QAccessible::accessibleInterface(labels_)) return widgets;
  const auto* painted = dynamic_cast<const AccessiblePaintedControl*>(child);
  if (painted == nullptr) return QAccessibleWidget::indexOfChild(child);
  // A label has the group as its parent, not this window, so it is no direct child. A control that
  // has left the form has no index either.
  if (painted->parent() != this || painted->Control() == nullptr) return -1;
  const std::vector<const TControl*> stored = StoredPaintedControls(form_);
  const auto found = std::find(stored.begin(), stored.end(), painted->Control());
  return found == stored.end() ? -1 : widgets + 1 + static_cast<int>(found - stored.begin());
}

QAccessibleInterface* AccessibleFormWindow::childAt(int x, int y) const {
  const QPoint point(x, y);
  // Widgets lie over everything the form paints.
  for (int i = 0, widgets = QAccessibleWidget::childCount(); i < widgets; ++i) {
    QAccessibleInterface* widget = QAccessibleWidget::child(i);
    if (widget != nullptr && !widget->state().invisible && widget->rect().contains(point)) return widget;
  }
  // The form paints newer controls over older ones: the topmost one under the point is a label of
  // the group or a control of the stored layout.
  const QPoint local = Window().mapFromGlobal(point);
  // A rectangle one pixel wide and high lets the overlap test serve as a hit test.
  const TRect pixel{local.x(), local.y(), local.x() + 1, local.y() + 1};
  const std::vector<TControl*>& controls = form_.Controls();
  for (std::size_t i = controls.size(); i-- > 0;) {
    const TControl& control = *controls[i];
    if (control.Windowed() || !control.Visible() || !control.BoundsRect().Intersects(pixel)) continue;
    // What is neither windowed nor held by the group belongs to the stored layout, so it can go to
    // StatusLine.
    if (Labels().Holds(i)) return &Labels();
    return StatusLine(control);
  }
  return nullptr;
}

}  // namespace qt_backend
