#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/CheckBox.h"
#include "platform/Form.h"
#include "platform/FormAccessibility.h"
#include "platform/Label.h"
#include "support/FakeBackend.h"

namespace {

bool BindNothing(TForm& /*form*/, TComponent* /*component*/) { return true; }
const FieldBinding kFields[] = {{"Caption1", BindNothing}, {"Box1", BindNothing}};
const AccessibleRoleBinding kRoles[] = {{"Status1", AccessibleRole::StatusBar}};
const FormAccessibility kGrouped{kRoles, "Numbers"};
const FormAccessibility kUngrouped{kRoles, ""};
const TFormClass kGroupedClass{"TGrouped", "", kFields, {}, &kGrouped};
const TFormClass kUngroupedClass{"TUngrouped", "", kFields, {}, &kUngrouped};
const TFormClass kSilentClass{"TSilent", "", kFields, {}};

TLabel* AddLabel(TForm& form, std::string_view name) {
  auto* label = new TLabel(&form);
  if (!name.empty()) label->SetName(name);
  label->SetParent(&form);
  return label;
}

// What a backend reads of a form: a control the class knows by name (a field, a row of its roles)
// is one of its stored layout and stays outside the group, with its role; every other windowless
// control goes into the group when the class names one, and is a plain text. Run-time controls
// with and without names, a control without a parent and one renamed are covered alike.
TEST(FormClassAccessibilityTest, TheClassSaysTheRolesAndWhichControlsTheGroupHolds) {
  struct Row {
    const TFormClass* form_class;
    std::string_view group;
    std::vector<std::string_view> ungrouped;  // in the order the backend lists them
  };
  const Row rows[] = {
      {&kGroupedClass, "Numbers", {"Caption1", "Status1"}},
      {&kUngroupedClass, "", {"Caption1", "Run1", "", "Status1"}},
      {&kSilentClass, "", {"Caption1", "Run1", "", "Status1"}},
  };
  for (const Row& row : rows) {
    FakeApp app;
    auto* form = new TForm(&app.application, *row.form_class);
    TLabel* caption = AddLabel(*form, "Caption1");
    auto* box = new TCheckBox(form);
    box->SetName("Box1");
    box->SetParent(form);
    TLabel* run = AddLabel(*form, "Run1");
    TLabel* unnamed = AddLabel(*form, "");
    TLabel* status = AddLabel(*form, "Status1");
    auto* unparented = new TLabel(form);

    const FormAccessibility& said = FormAccessibility::Of(*form);
    const std::string_view name = row.form_class->name;
    EXPECT_EQ(said.run_time_group, row.group) << name;
    std::vector<std::string_view> ungrouped;
    for (const TControl* control : said.UngroupedControls(*form)) ungrouped.push_back(control->Name());
    EXPECT_EQ(ungrouped, row.ungrouped) << name;

    const bool grouped = !row.group.empty();
    EXPECT_EQ(said.InRunTimeGroup(*form, *run), grouped) << name;
    EXPECT_EQ(said.InRunTimeGroup(*form, *unnamed), grouped) << name;
    for (const TControl* outside : {static_cast<TControl*>(caption), static_cast<TControl*>(box),
                                    static_cast<TControl*>(status), static_cast<TControl*>(unparented)}) {
      EXPECT_FALSE(said.InRunTimeGroup(*form, *outside)) << name << " " << outside->Name();
    }

    const AccessibleRole status_role = row.form_class == &kSilentClass ? AccessibleRole::Text : AccessibleRole::StatusBar;
    EXPECT_EQ(said.RoleOf(*status), status_role) << name;
    EXPECT_EQ(said.RoleOf(*caption), AccessibleRole::Text) << name;
    EXPECT_EQ(said.RoleOf(*run), AccessibleRole::Text) << name;
    // Renamed, the control is no longer the one the class names.
    status->SetName("Renamed");
    EXPECT_EQ(said.RoleOf(*status), AccessibleRole::Text) << name;
    EXPECT_EQ(said.InRunTimeGroup(*form, *status), grouped) << name;
  }
}

}  // namespace
