/*
 * Reports caption changes and newly added labels to assistive technology by polling on a timer.
 * Follow starts or stops the timer when either switch changes, and on starting takes the form's
 * present state as the baseline. Announce then compares the form with what was last told, sends
 * events for the differences and makes the present state the new baseline.
 */
#include "FormAnnouncer.h"

#include <QWidget>
#include <algorithm>

#include "AccessibleFormWindow.h"
#include "AccessibleLabelGroup.h"
#include "ToQString.h"
#include "platform/Form.h"

namespace qt_backend {

FormAnnouncer::FormAnnouncer(QWidget& window, const TForm& form, AccessibilitySwitch& desktop)
    : window_(window), form_(form), desktop_(desktop) {
  AccessibleFormWindow::Install();
  QAccessible::installActivationObserver(this);
  desktop_.AddObserver(this);
  // Comes after both registrations, so switches that are already on take effect without waiting
  // for a change.
  Follow();
}

FormAnnouncer::~FormAnnouncer() {
  desktop_.RemoveObserver(this);
  QAccessible::removeActivationObserver(this);
}

// The argument covers only one of the two switches, so Follow reads both afresh.
void FormAnnouncer::accessibilityActiveChanged(bool /*active*/) { Follow(); }

void FormAnnouncer::AccessibilitySwitched(bool /*on*/) { Follow(); }

void FormAnnouncer::Follow() {
  if (!QAccessible::isActive() || !desktop_.On()) {
    timer_.reset();
    announced_.clear();
    announced_.shrink_to_fit();
    return;
  }
  // While running, the baseline must stay as it is, or changes not yet told would be lost.
  if (timer_) return;
  // What is there already is what a reader finds when it looks; only what comes from now on is told.
  seen_controls_ = form_.Controls().size();
  for (const TControl* control : AccessibleFormWindow::StoredPaintedControls(form_)) {
    announced_.emplace_back(control, control->Caption());
  }
  timer_ = std::make_unique<QTimer>(&window_);
  timer_->setObjectName(kTimerName);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Announce(); });
  timer_->start(1000 / kAnnouncementsPerSecond);
}

void FormAnnouncer::Announce() {
  auto* form = dynamic_cast<AccessibleFormWindow*>(QAccessible::queryAccessibleInterface(&window_));
  // Returning before anything is updated keeps the old baseline, so the changes can still be told
  // on a later tick.
  if (form == nullptr) return;
  std::vector<std::pair<const TControl*, std::string>> now;
  for (const TControl* control : AccessibleFormWindow::StoredPaintedControls(form_)) {
    const auto before = std::find_if(announced_.begin(), announced_.end(), [&](const auto& entry) { return entry.first == control; });
    now.emplace_back(control, control->Caption());
    if (before == announced_.end() || before->second == control->Caption() || !control->Visible()) continue;
    QAccessibleInterface* status_line = form->StatusLine(*control);
    QAccessibleEvent name_changed(status_line, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name_changed);
    QAccessibleTextUpdateEvent text_changed(status_line, 0, ToQString(before->second), ToQString(control->Caption()));
    QAccessible::updateAccessibility(&text_changed);
  }
  announced_ = std::move(now);

  // The program only ever adds labels, at the end of the form's list; should the list have shrunk,
  // what stands past the old end now is still new.
  const std::vector<TControl*>& controls = form_.Controls();
  // With 10 seen and 13 now, positions 10 to 12 are looked at; with 8 now, none are, and the count
  // drops to 8.
  const std::size_t first_new = std::min(seen_controls_, controls.size());
  AccessibleLabelGroup& labels = form->Labels();
  for (std::size_t i = first_new; i < controls.size(); ++i) {
    if (!labels.Holds(i)) continue;
    QAccessibleEvent added(labels.Label(*controls[i], i), QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&added);
  }
  seen_controls_ = controls.size();
}

}  // namespace qt_backend
