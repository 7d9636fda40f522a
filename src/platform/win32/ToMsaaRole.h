#pragma once

#include <windows.h>
#include <oleacc.h>

#include "platform/accessibility/AccessibleRole.h"

namespace win32_backend {

// The layer's role of a windowless control as Windows' accessibility API (MSAA) names it.
inline long ToMsaaRole(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::StatusBar:
      return ROLE_SYSTEM_STATUSBAR;
    case AccessibleRole::Panel:
      return ROLE_SYSTEM_GROUPING;
    case AccessibleRole::Text:
      break;
  }
  return ROLE_SYSTEM_STATICTEXT;
}

}  // namespace win32_backend
