#pragma once

#include <QAccessible>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <memory>
#include <optional>

#include "AccessibilitySwitch.h"
#include "platform/accessibility/FormAccessibility.h"

class QWidget;
class TControl;
class TForm;

namespace qt_backend {

// Tells assistive technology what changes on a form (FormAnnouncements says what), while Qt's
// bridge is on and the desktop's switch says a reader is wanted, at most
// FormAccessibility::kAnnouncementsPerSecond times a second. A reader keeps a copy of each name it
// has read (AT-SPI's client library caches them) and refreshes it from these; Orca speaks none of
// them, since the focus is elsewhere, but its "read status bar" says the current text. While either
// switch is off it does nothing at all: no timer, no work on any caption change, no interface made.
class FormAnnouncer final : public QAccessible::ActivationObserver, public AccessibilitySwitch::Observer {
 public:
  // The object name of the timer, a child of the window while announcements run.
  static constexpr const char* kTimerName = "announcements to readers";

  FormAnnouncer(QWidget& window, const TForm& form, AccessibilitySwitch& desktop);
  ~FormAnnouncer() override;
  FormAnnouncer(const FormAnnouncer&) = delete;
  FormAnnouncer& operator=(const FormAnnouncer&) = delete;

  void accessibilityActiveChanged(bool active) override;
  void AccessibilitySwitched(bool on) override;

 private:
  void Follow();
  void Announce();

  QWidget& window_;
  const TForm& form_;
  AccessibilitySwitch& desktop_;
  std::unique_ptr<QTimer> timer_;  // exists only while announcements run, as does what follows
  std::optional<FormAnnouncements> announcements_;
};

}  // namespace qt_backend
