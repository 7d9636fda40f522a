#pragma once

#include <cstdint>

// What assistive technology is told a windowless control is. The layer says it; each backend maps
// it to its platform's role (Qt's QAccessible::Role on AT-SPI, MSAA's ROLE_SYSTEM_* on Windows).
// A windowed control's role is its widget's own.
enum class AccessibleRole : std::uint8_t {
  Text,       // a caption painted by its parent: a label
  StatusBar,  // the line at the bottom that tells the state of the program
  Panel,      // a group of other controls
};
