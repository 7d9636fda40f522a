#pragma once

#include <cstddef>
#include <span>
#include <string>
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

// A row of a form class's table of descriptions: what a control is for, said after its name.
struct AccessibleDescriptionBinding {
  std::string_view name;
  std::string_view description;
};

// How many controls of the group show one caption.
struct CaptionCount {
  std::string caption;
  std::size_t count = 0;
};

// What a form class tells assistive technology of its form, beside its tables of fields and
// handlers: the role of a windowless control of its stored layout that is more than a text, and
// the name of the group that holds the windowless controls the form makes at run time, so that
// however many of those there are, the window itself keeps a handful of children. Every backend
// reads these; none guesses from one program's layout.
//
// A control the form class knows by name (a field, or a row of the table of roles) is one of its
// stored layout; every other windowless control of the form was made at run time.
//
// The group is read as one object: its name says what it holds, and each control in it is found
// by its place (a hit test), not by walking thousands of them.
struct FormAccessibility {
  std::span<const AccessibleRoleBinding> roles{};
  // Empty: no group, and the controls made at run time are the window's own children.
  std::string_view run_time_group{};
  std::span<const AccessibleDescriptionBinding> descriptions{};
  std::string_view group_description{};
  // The language of the captions the form's windowless controls show, as a BCP 47 tag; empty
  // when not said.
  std::string_view language{};
  // What the group holds, said after its name: its number of controls and their captions, most
  // shown first. Null: the group's name alone.
  std::string (*summarize_group)(const TForm& form, std::size_t controls, std::span<const CaptionCount> captions) = nullptr;
  // The description of a control of the group. Null: none.
  std::string (*describe_grouped)(const TControl& control) = nullptr;

  // What the form's class says, or nothing at all for a class that says nothing.
  static const FormAccessibility& Of(const TForm& form);

  // How often, at most, a backend tells readers what changed on a form outside the group (the
  // status line's new text, say): the changes of each interval go out together.
  static constexpr int kAnnouncementsPerSecond = 4;

  // The role of a windowless control of the form; Text unless the table names another.
  AccessibleRole RoleOf(const TControl& control) const;
  // Whether a control of the form goes into the group of those made at run time.
  bool InRunTimeGroup(const TForm& form, const TControl& control) const;
  // The form's windowless controls outside the group: without a group all of them, in the form's
  // order; with one, those the form class names, in the order it names them.
  std::vector<const TControl*> UngroupedControls(const TForm& form) const;

  // The group's name with its summary: "Labels: 1,571 numbers, all 1571". Reads every control of
  // the group, so it is for when a reader asks.
  std::string GroupName(const TForm& form) const;
  // The captions the group's controls show, with how many show each: most first, then by caption.
  std::vector<CaptionCount> GroupCaptions(const TForm& form, std::size_t* controls) const;
  // What a control is for: its row in the table of descriptions, or for a control of the group
  // what describe_grouped says; empty when neither says anything.
  std::string DescriptionOf(const TForm& form, const TControl& control) const;

 private:
  bool Names(const TForm& form, std::string_view name) const;
};
