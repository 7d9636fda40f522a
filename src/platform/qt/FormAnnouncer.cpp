/*
 * Turns the changes on a form into Qt accessibility events. The constructor and both observer
 * callbacks go through Follow, which reads the two switches afresh and either starts or drops the
 * timer and the change record together. While they exist, each timeout runs Announce, which takes
 * the gathered changes and sends them in turn: captions, group name, new controls.
 */
#include "FormAnnouncer.h"

#include <QWidget>

#include "AccessibleForm.h"
#include "AccessibleRunTimeGroup.h"
#include "ToQString.h"
#include "platform/controls/Form.h"
#include "platform/accessibility/FormAccessibility.h"

namespace qt_backend {

FormAnnouncer::FormAnnouncer(QWidget& window, const TForm& form, AccessibilitySwitch& desktop)
    : window_(window), form_(form), desktop_(desktop) {
  AccessibleForm::Install();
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
    announcements_.reset();
    return;
  }
  // Either switch may report again while both are on; restarting would drop changes not yet
  // announced.
  if (timer_) return;
  announcements_.emplace(form_);
  // Deleted by timer_ before the parent could: the announcer is a member of the window, and
  // QWidget deletes children later.
  timer_ = std::make_unique<QTimer>(&window_);
  timer_->setObjectName(kTimerName);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Announce(); });
  timer_->start(1000 / FormAccessibility::kAnnouncementsPerSecond);
}

void FormAnnouncer::Announce() {
  auto* form = dynamic_cast<AccessibleForm*>(QAccessible::queryAccessibleInterface(&window_));
  // Returning before Take leaves the changes untaken.
  if (form == nullptr || !announcements_) return;
  const FormAnnouncements::Changes changes = announcements_->Take();
  for (const FormAnnouncements::CaptionChange& change : changes.captions) {
    QAccessibleInterface* ungrouped = form->Ungrouped(*change.control);
    QAccessibleEvent name_changed(ungrouped, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name_changed);
    // Offset 0 with both full captions reports the whole text as replaced.
    QAccessibleTextUpdateEvent text_changed(ungrouped, 0, ToQString(change.before), ToQString(change.control->Caption()));
    QAccessible::updateAccessibility(&text_changed);
  }
  if (changes.group_renamed) {
    if (AccessibleRunTimeGroup* labels = form->Labels()) {
      QAccessibleEvent name_changed(labels, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&name_changed);
    }
  }
  for (const TControl* added : changes.added) {
    QAccessibleEvent created(form->Ungrouped(*added), QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
  }
}

}  // namespace qt_backend
