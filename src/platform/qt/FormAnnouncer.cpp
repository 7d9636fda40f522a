#include "FormAnnouncer.h"

#include <QWidget>
#include <algorithm>
#include <cstddef>

#include "AccessibleFormWindow.h"
#include "AccessibleLabelGroup.h"
#include "ToQString.h"
#include "platform/Form.h"
#include "platform/FormAccessibility.h"

namespace qt_backend {

FormAnnouncer::FormAnnouncer(QWidget& window, const TForm& form, AccessibilitySwitch& desktop)
    : window_(window), form_(form), desktop_(desktop) {
  AccessibleFormWindow::Install();
  QAccessible::installActivationObserver(this);
  desktop_.AddObserver(this);
  Follow();
}

FormAnnouncer::~FormAnnouncer() {
  desktop_.RemoveObserver(this);
  QAccessible::removeActivationObserver(this);
}

void FormAnnouncer::accessibilityActiveChanged(bool /*active*/) { Follow(); }

void FormAnnouncer::AccessibilitySwitched(bool /*on*/) { Follow(); }

void FormAnnouncer::Follow() {
  if (!QAccessible::isActive() || !desktop_.On()) {
    timer_.reset();
    announced_.clear();
    announced_.shrink_to_fit();
    announced_group_.clear();
    return;
  }
  if (timer_) return;
  // What is there already is what a reader finds when it looks; only what comes from now on is told.
  seen_controls_ = form_.Controls().size();
  for (const TControl* control : FormAccessibility::Of(form_).UngroupedControls(form_)) {
    announced_.emplace_back(control, control->Caption());
  }
  if (auto* form = dynamic_cast<AccessibleFormWindow*>(QAccessible::queryAccessibleInterface(&window_))) {
    if (AccessibleLabelGroup* labels = form->Labels()) announced_group_ = labels->Name();
  }
  timer_ = std::make_unique<QTimer>(&window_);
  timer_->setObjectName(kTimerName);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Announce(); });
  timer_->start(1000 / FormAccessibility::kAnnouncementsPerSecond);
}

void FormAnnouncer::Announce() {
  auto* form = dynamic_cast<AccessibleFormWindow*>(QAccessible::queryAccessibleInterface(&window_));
  if (form == nullptr) return;
  std::vector<std::pair<const TControl*, std::string>> now;
  for (const TControl* control : form->Accessibility().UngroupedControls(form_)) {
    // Mostly in the same order as last time.
    const std::size_t k = now.size();
    const auto before = k < announced_.size() && announced_[k].first == control
                            ? announced_.begin() + static_cast<std::ptrdiff_t>(k)
                            : std::find_if(announced_.begin(), announced_.end(), [&](const auto& entry) { return entry.first == control; });
    now.emplace_back(control, control->Caption());
    if (before == announced_.end() || before->second == control->Caption() || !control->Visible()) continue;
    QAccessibleInterface* ungrouped = form->Ungrouped(*control);
    QAccessibleEvent name_changed(ungrouped, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name_changed);
    QAccessibleTextUpdateEvent text_changed(ungrouped, 0, ToQString(before->second), ToQString(control->Caption()));
    QAccessible::updateAccessibility(&text_changed);
  }
  announced_ = std::move(now);

  // The group's name says how many labels there are and what they show: told when that changed.
  if (AccessibleLabelGroup* labels = form->Labels()) {
    QString name = labels->Name();
    if (name != announced_group_) {
      QAccessibleEvent name_changed(labels, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&name_changed);
      announced_group_ = std::move(name);
    }
    return;
  }
  // Without a group, a new windowless control is one of the window's own children. The program
  // only ever adds controls, at the end of the form's list; should the list have shrunk, what
  // stands past the old end now is still new.
  const std::vector<TControl*>& controls = form_.Controls();
  for (std::size_t i = std::min(seen_controls_, controls.size()); i < controls.size(); ++i) {
    if (controls[i]->Windowed()) continue;
    QAccessibleEvent added(form->Ungrouped(*controls[i]), QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&added);
  }
  seen_controls_ = controls.size();
}

}  // namespace qt_backend
