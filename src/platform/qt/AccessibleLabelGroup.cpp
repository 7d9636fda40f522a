/*
 * Presents the form's windowless controls, except those the form's class names, as children of one
 * panel, translating between a child's index and its control's place in the form's list. The
 * translation rests on a sorted list of the positions outside the panel, which Index builds and
 * the lookups by index, by position and by point consult. A lookup that finds a control ends in
 * Label, which makes the control's interface once and hands out the registered one from then on.
 */
#include "AccessibleLabelGroup.h"

#include <QWidget>
#include <algorithm>

#include "AccessibleFormWindow.h"
#include "AccessiblePaintedControl.h"
#include "ToQString.h"
#include "ToQtRole.h"
#include "platform/Form.h"
#include "platform/FormAccessibility.h"

namespace qt_backend {

AccessibleLabelGroup::AccessibleLabelGroup(AccessibleFormWindow& form_window, QWidget& window, const TForm& form)
    : form_window_(form_window), window_(window), form_(form) {}

AccessibleLabelGroup::~AccessibleLabelGroup() {
  // Registration gave these interfaces to Qt's cache, so they are deleted by id. Each refers to
  // this group as its parent and must not outlive it.
  for (const auto& [control, id] : labels_) QAccessible::deleteAccessibleInterface(id);
}

QWindow* AccessibleLabelGroup::window() const { return form_window_.window(); }

QAccessibleInterface* AccessibleLabelGroup::parent() const { return &form_window_; }

void AccessibleLabelGroup::Index(bool force) const {
  const std::vector<TControl*>& controls = form_.Controls();
  // The size of the form's list stands for its state: equal sizes keep the old index, and force
  // rebuilds it regardless. The first call builds it in either case, because indexed_size_ starts
  // at SIZE_MAX.
  if (!force && controls.size() == indexed_size_) return;
  const std::vector<const TControl*> named = form_window_.Accessibility().UngroupedControls(form_);
  outside_.clear();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i]->Windowed() || std::find(named.begin(), named.end(), controls[i]) != named.end()) {
      outside_.push_back(i);
    }
  }
  indexed_size_ = controls.size();
}

bool AccessibleLabelGroup::Holds(std::size_t position) const {
  Index(false);
  return position < form_.Controls().size() && !std::binary_search(outside_.begin(), outside_.end(), position);
}

int AccessibleLabelGroup::childCount() const {
  Index(true);
  return static_cast<int>(form_.Controls().size() - outside_.size());
}

QAccessibleInterface* AccessibleLabelGroup::child(int index) const {
  if (index < 0) return nullptr;
  const std::vector<TControl*>& controls = form_.Controls();
  for (const bool force : {false, true}) {
    Index(force);
    // The controls outside are few: step over those that stand before the one sought.
    auto position = static_cast<std::size_t>(index);
    // This works only because outside_ is ascending. With positions 0 and 3 outside, index 2 steps
    // over 0 to become 3, then over 3 to become 4: the labels stand at 1, 2 and 4. A position past
    // the end of the list leads to a second pass with a rebuilt index.
    for (const std::size_t outside : outside_) {
      if (outside <= position) ++position;
    }
    if (position < controls.size() && !std::binary_search(outside_.begin(), outside_.end(), position)) {
      return Label(*controls[position], position);
    }
  }
  return nullptr;
}

int AccessibleLabelGroup::indexOfChild(const QAccessibleInterface* child) const {
  const auto* label = dynamic_cast<const AccessiblePaintedControl*>(child);
  // Control() also brings the label's stored position up to date, so it has to run before
  // Position() is read below.
  if (label == nullptr || label->parent() != this || label->Control() == nullptr) return -1;
  Index(false);
  const std::size_t position = label->Position();
  // The reverse of child(): with 0 and 3 outside, position 4 has two outsiders before it and gives
  // index 2.
  const auto before = std::lower_bound(outside_.begin(), outside_.end(), position) - outside_.begin();
  return static_cast<int>(position) - static_cast<int>(before);
}

QAccessibleInterface* AccessibleLabelGroup::childAt(int x, int y) const {
  // The form paints newer controls over older ones.
  const QPoint local = window_.mapFromGlobal(QPoint(x, y));
  const TRect pixel{local.x(), local.y(), local.x() + 1, local.y() + 1};
  const std::vector<TControl*>& controls = form_.Controls();
  Index(false);
  // Walks from the newest control to the oldest, so the first hit is the one painted on top.
  for (std::size_t i = controls.size(); i-- > 0;) {
    const TControl& control = *controls[i];
    if (control.Windowed() || !control.Visible() || !control.BoundsRect().Intersects(pixel)) continue;
    if (std::binary_search(outside_.begin(), outside_.end(), i)) continue;
    return Label(control, i);
  }
  return nullptr;
}

QString AccessibleLabelGroup::text(QAccessible::Text kind) const {
  return kind == QAccessible::Name ? ToQString(form_window_.Accessibility().run_time_group) : QString();
}

QAccessible::Role AccessibleLabelGroup::role() const { return ToQtRole(AccessibleRole::Panel); }

QRect AccessibleLabelGroup::rect() const { return QRect(window_.mapToGlobal(QPoint(0, 0)), window_.size()); }

QAccessible::State AccessibleLabelGroup::state() const {
  QAccessible::State state;
  state.invisible = !window_.isVisible();
  state.readOnly = true;
  return state;
}

QAccessibleInterface* AccessibleLabelGroup::Label(const TControl& control, std::size_t position) const {
  auto [entry, made] = labels_.try_emplace(&control, 0);
  // Only a control's first request registers an interface; later ones find its id by the control's
  // address.
  if (made) {
    entry->second = QAccessible::registerAccessibleInterface(new AccessiblePaintedControl(
        *const_cast<AccessibleLabelGroup*>(this), window_, form_, control, position,
        ToQtRole(form_window_.Accessibility().RoleOf(control))));
  }
  return QAccessible::accessibleInterface(entry->second);
}

}  // namespace qt_backend
