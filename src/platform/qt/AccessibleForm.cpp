/*
 * Presents a form's window to assistive technology as a tree: the real widgets come first, then
 * the group of run-time controls, then the remaining painted controls. childCount, child and
 * indexOfChild share that order, so a change to one has to be made in all three. Interfaces for
 * the group and the painted controls are made on first request, registered with Qt, and remembered
 * here by id until the destructor deletes them.
 */
#include "AccessibleForm.h"

#include <QWidget>
#include <algorithm>
#include <cstddef>

#include "AccessibleRunTimeGroup.h"
#include "AccessiblePaintedControl.h"
#include "NativeFormWindow.h"
#include "ToQtRole.h"
#include "platform/controls/Form.h"
#include "platform/accessibility/FormAccessibility.h"

namespace qt_backend {
namespace {

QAccessibleInterface* MakeInterface(const QString& /*class_name*/, QObject* object) {
  // Keyed by type rather than by class name, which the window does not declare to Qt's meta-object system.
  if (auto* window = dynamic_cast<NativeFormWindow*>(object)) return new AccessibleForm(window, window->Form());
  return nullptr;
}

}  // namespace

AccessibleForm::AccessibleForm(QWidget* window, const TForm& form)
    : QAccessibleWidget(window, QAccessible::Window), form_(form), accessibility_(FormAccessibility::Of(form)) {}

// Qt's accessibility cache owns registered interfaces, so they are deleted by id and not through a
// pointer; a zero labels_ means that the group was never requested.
AccessibleForm::~AccessibleForm() {
  for (const auto& [control, id] : ungrouped_) QAccessible::deleteAccessibleInterface(id);
  if (labels_ != 0) QAccessible::deleteAccessibleInterface(labels_);
}

void AccessibleForm::Install() {
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(MakeInterface), true);
}

AccessibleRunTimeGroup* AccessibleForm::Labels() const {
  if (accessibility_.run_time_group.empty()) return nullptr;
  if (labels_ == 0) {
    labels_ = QAccessible::registerAccessibleInterface(
        new AccessibleRunTimeGroup(*const_cast<AccessibleForm*>(this), Window(), form_));
  }
  return static_cast<AccessibleRunTimeGroup*>(QAccessible::accessibleInterface(labels_));
}

// try_emplace enters id 0 as a placeholder and reports whether the control is new, so a control is
// registered once and later calls find the same interface by its id.
QAccessibleInterface* AccessibleForm::Ungrouped(const TControl& control) const {
  auto [entry, made] = ungrouped_.try_emplace(&control, 0);
  if (made) {
    const std::vector<TControl*>& controls = form_.Controls();
    const auto position = static_cast<std::size_t>(std::find(controls.begin(), controls.end(), &control) - controls.begin());
    entry->second = QAccessible::registerAccessibleInterface(
        new AccessiblePaintedControl(*const_cast<AccessibleForm*>(this), Window(), form_, control, position,
                                     ToQtRole(accessibility_.RoleOf(control))));
  }
  return QAccessible::accessibleInterface(entry->second);
}

int AccessibleForm::childCount() const {
  return QAccessibleWidget::childCount() + GroupChildren() +
         static_cast<int>(accessibility_.UngroupedControls(form_).size());
}

QAccessibleInterface* AccessibleForm::child(int index) const {
  const int widgets = QAccessibleWidget::childCount();
  if (index < 0) return nullptr;
  if (index < widgets) return QAccessibleWidget::child(index);
  const int group = GroupChildren();
  if (index < widgets + group) return Labels();
  // Past the widgets and the group, the index counts ungrouped controls: with 2 widgets and a
  // group count of 1, index 4 gives at = 1, the second of them.
  const std::vector<const TControl*> ungrouped = accessibility_.UngroupedControls(form_);
  const auto at = static_cast<std::size_t>(index - widgets - group);
  return at < ungrouped.size() ? Ungrouped(*ungrouped[at]) : nullptr;
}

int AccessibleForm::indexOfChild(const QAccessibleInterface* child) const {
  const int widgets = QAccessibleWidget::childCount();
  // Compared only once the group exists, so asking for an index never creates it.
  if (labels_ != 0 && child == QAccessible::accessibleInterface(labels_)) return widgets;
  const auto* painted = dynamic_cast<const AccessiblePaintedControl*>(child);
  if (painted == nullptr) return QAccessibleWidget::indexOfChild(child);
  if (painted->parent() != this || painted->Control() == nullptr) return -1;
  const std::vector<const TControl*> ungrouped = accessibility_.UngroupedControls(form_);
  const auto found = std::find(ungrouped.begin(), ungrouped.end(), painted->Control());
  return found == ungrouped.end() ? -1 : widgets + GroupChildren() + static_cast<int>(found - ungrouped.begin());
}

QAccessibleInterface* AccessibleForm::childAt(int x, int y) const {
  const QPoint point(x, y);
  // Widgets lie over everything the form paints.
  for (int i = 0, widgets = QAccessibleWidget::childCount(); i < widgets; ++i) {
    QAccessibleInterface* widget = QAccessibleWidget::child(i);
    if (widget != nullptr && !widget->state().invisible && widget->rect().contains(point)) return widget;
  }
  // The point arrives in screen coordinates, but painted controls are looked up in the window's
  // own.
  const QPoint local = Window().mapFromGlobal(point);
  const TControl* control = accessibility_.PaintedControlAt(form_, local.x(), local.y());
  if (control == nullptr) return nullptr;
  AccessibleRunTimeGroup* labels = Labels();
  // A control in the run-time group is answered by the group as a whole, so that the result is a
  // direct child of this form.
  return labels != nullptr && accessibility_.InRunTimeGroup(form_, *control) ? labels : Ungrouped(*control);
}

}  // namespace qt_backend
