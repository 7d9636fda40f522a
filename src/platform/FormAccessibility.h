#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "AccessibleRole.h"

class TControl;
class TForm;

// A row of a form class's table of roles: {"Label1", AccessibleRole::StatusBar}.
struct AccessibleRoleBinding {
  std::string_view name;
  AccessibleRole role;
};

// What a form class tells assistive technology of its form, beside its tables of fields and
// handlers: the role of a windowless control of its stored layout that is more than a text, and
// the name of the group that holds the windowless controls the form makes at run time, so that
// however many of those there are, the window itself keeps a handful of children. Every backend
// reads these; none guesses from one program's layout.
//
// A control the form class knows by name (a field, or a row of the table of roles) is one of its
// stored layout; every other windowless control of the form was made at run time.
struct FormAccessibility {
  std::span<const AccessibleRoleBinding> roles;
  // Empty: no group, and the controls made at run time are the window's own children.
  std::string_view run_time_group;

  // What the form's class says, or nothing at all for a class that says nothing.
  static const FormAccessibility& Of(const TForm& form);

  // The role of a windowless control of the form; Text unless the table names another.
  AccessibleRole RoleOf(const TControl& control) const;
  // Whether a control of the form goes into the group of those made at run time.
  bool InRunTimeGroup(const TForm& form, const TControl& control) const;
  // The form's windowless controls outside the group: without a group all of them, in the form's
  // order; with one, those the form class names, in the order it names them.
  std::vector<const TControl*> UngroupedControls(const TForm& form) const;

 private:
  bool Names(const TForm& form, std::string_view name) const;
};
