/*
 * Works out what a reader is told of a form's controls, from the tables of its form class. With a
 * run_time_group set, windowless controls fall into two sets: those the class names, which
 * UngroupedControls lists, and the rest, which InRunTimeGroup admits to the group. GroupCaptions
 * counts the group's captions and GroupName passes the counts to the class's callback. No result
 * is kept between calls.
 */
#include "FormAccessibility.h"

#include <algorithm>
#include <unordered_map>

#include "Form.h"

const FormAccessibility& FormAccessibility::Of(const TForm& form) {
  // Static, because a reference to it is returned.
  static const FormAccessibility kNothingSaid{};
  const FormAccessibility* said = form.FormClass().accessibility;
  return said != nullptr ? *said : kNothingSaid;
}

AccessibleRole FormAccessibility::RoleOf(const TControl& control) const {
  for (const AccessibleRoleBinding& row : roles) {
    if (row.name == control.Name()) return row.role;
  }
  return AccessibleRole::Text;
}

bool FormAccessibility::Names(const TForm& form, std::string_view name) const {
  const auto& fields = form.FormClass().fields;
  return std::any_of(fields.begin(), fields.end(), [&](const FieldBinding& field) { return field.name == name; }) ||
         std::any_of(roles.begin(), roles.end(), [&](const AccessibleRoleBinding& row) { return row.name == name; });
}

bool FormAccessibility::InRunTimeGroup(const TForm& form, const TControl& control) const {
  // A control without a name matches no named row, so it counts as made at run time.
  return !run_time_group.empty() && control.Parent() == &form && !control.Windowed() && !Names(form, control.Name());
}

std::vector<const TControl*> FormAccessibility::UngroupedControls(const TForm& form) const {
  std::vector<const TControl*> controls;
  if (run_time_group.empty()) {
    for (const TControl* control : form.Controls()) {
      if (!control->Windowed()) controls.push_back(control);
    }
    return controls;
  }
  // Looked up by name, which costs the same however many controls the form made at run time.
  const auto add = [&](std::string_view name) {
    const auto* control = dynamic_cast<const TControl*>(form.FindComponent(name));
    // The cast gives null for an unknown name and for a component that is no control. A name in
    // both tables is added once, at its field's place.
    if (control != nullptr && control->Parent() == &form && !control->Windowed() &&
        std::find(controls.begin(), controls.end(), control) == controls.end()) {
      controls.push_back(control);
    }
  };
  for (const FieldBinding& field : form.FormClass().fields) add(field.name);
  for (const AccessibleRoleBinding& row : roles) add(row.name);
  return controls;
}

std::vector<CaptionCount> FormAccessibility::GroupCaptions(const TForm& form, std::size_t* controls) const {
  std::unordered_map<std::string_view, std::size_t> counts;
  std::size_t total = 0;
  for (const TControl* control : form.Controls()) {
    if (!InRunTimeGroup(form, *control)) continue;
    // The keys are views into the controls' own captions, valid while no caption changes; the
    // result gets copies.
    ++counts[control->Caption()];
    ++total;
  }
  if (controls != nullptr) *controls = total;
  std::vector<CaptionCount> captions;
  captions.reserve(counts.size());
  for (const auto& [caption, count] : counts) captions.push_back({std::string(caption), count});
  std::sort(captions.begin(), captions.end(), [](const CaptionCount& a, const CaptionCount& b) {
    // The map has no fixed order, so ties go by caption: b 2, a 2, c 5 comes out as c, a, b.
    return a.count != b.count ? a.count > b.count : a.caption < b.caption;
  });
  return captions;
}

std::string FormAccessibility::GroupName(const TForm& form) const {
  std::string name(run_time_group);
  // Without a callback the scan of the controls is skipped.
  if (name.empty() || summarize_group == nullptr) return name;
  std::size_t controls = 0;
  const std::vector<CaptionCount> captions = GroupCaptions(form, &controls);
  const std::string summary = summarize_group(form, controls, captions);
  if (!summary.empty()) name += ": " + summary;
  return name;
}

std::string FormAccessibility::DescriptionOf(const TForm& form, const TControl& control) const {
  for (const AccessibleDescriptionBinding& row : descriptions) {
    if (row.name == control.Name()) return std::string(row.description);
  }
  // Names ignores the table of descriptions, so a grouped control can have a row there, and that
  // row wins.
  if (describe_grouped != nullptr && InRunTimeGroup(form, control)) return describe_grouped(control);
  return {};
}
