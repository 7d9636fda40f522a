#pragma once

#include <QAccessible>

#include "platform/accessibility/AccessibleRole.h"

namespace qt_backend {

// The layer's role of a windowless control as Qt names it; Qt's bridge maps it on to AT-SPI's.
inline QAccessible::Role ToQtRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::StatusBar:
      return QAccessible::StatusBar;
    case AccessibleRole::Panel:
      return QAccessible::Pane;
    case AccessibleRole::Text:
      break;
  }
  return QAccessible::StaticText;
}

}  // namespace qt_backend
