#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/accessibility/FormAccessibility.h"
#include "platform/controls/Label.h"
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

TLabel* AddLabelAt(TForm& form, std::string_view name, TRect bounds) {
  TLabel* label = AddLabel(form, name);
  label->SetAutoSize(false);
  label->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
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

// What a hit test finds is the control painted last at the point, in the group or not; what
// the group covers is where its visible controls are, on every backend alike.
TEST(FormClassAccessibilityTest, AHitTestFindsTheTopmostPaintedControlAndTheGroupCoversItsControls) {
  FakeApp app;
  auto* form = new TForm(&app.application, kGroupedClass);
  const FormAccessibility& said = FormAccessibility::Of(*form);
  EXPECT_TRUE(said.GroupBounds(*form).Empty()) << "no controls in the group yet";
  TLabel* old_label = AddLabelAt(*form, "", {10, 10, 40, 23});
  TLabel* status = AddLabelAt(*form, "Status1", {30, 15, 90, 28});
  TLabel* new_label = AddLabelAt(*form, "", {80, 20, 110, 33});
  TLabel* hidden = AddLabelAt(*form, "", {200, 200, 230, 213});
  hidden->SetVisible(false);
  auto* box = new TCheckBox(form);
  box->SetName("Box1");
  box->SetParent(form);
  box->SetBounds(0, 0, 300, 300);  // a widget: the backend's own to find

  struct Row {
    std::int32_t x, y;
    const TControl* found;
  };
  const Row rows[] = {
      {12, 12, old_label},   // the older label alone
      {35, 18, status},      // the status line lies over the older label
      {85, 25, new_label},   // the newer label over the status line
      {39, 22, status},      // the last pixel of the older label, under the status line
      {40, 11, nullptr},     // right of the older label: right edges are outside
      {205, 205, nullptr},   // a hidden label is not found
      {-1, -1, nullptr},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(said.PaintedControlAt(*form, row.x, row.y), row.found) << row.x << "," << row.y;
  }
  EXPECT_EQ(said.GroupBounds(*form), (TRect{10, 10, 110, 33})) << "the two visible labels, not the status line";
  hidden->SetVisible(true);
  EXPECT_EQ(said.GroupBounds(*form), (TRect{10, 10, 230, 213}));
}

// The group's children as every backend lists them: its controls in the form's order, each at the
// index it says, and a hit test finds the same child at the same index. A control that leaves and
// another that comes between two reads leave the count as it was: the list is taken afresh all
// the same, so that no child is a control that has gone.
TEST(FormClassAccessibilityTest, TheGroupsChildrenAreItsControlsInOrderAtTheIndexAHitTestFinds) {
  FakeApp app;
  auto* form = new TForm(&app.application, kGroupedClass);
  RunTimeGroupChildren children(*form);
  EXPECT_EQ(children.Count(), 0u);
  EXPECT_EQ(children.At(0), nullptr);
  TLabel* first = AddLabelAt(*form, "", {10, 10, 40, 23});
  AddLabelAt(*form, "Status1", {30, 15, 90, 28});
  TLabel* second = AddLabelAt(*form, "", {80, 20, 110, 33});
  auto* box = new TCheckBox(form);
  box->SetName("Box1");
  box->SetParent(form);
  TLabel* third = AddLabelAt(*form, "", {200, 200, 230, 213});

  const std::vector<const TControl*> expected{first, second, third};
  ASSERT_EQ(children.Count(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(children.At(i), expected[i]) << i;
    EXPECT_EQ(children.IndexOf(*expected[i]), i) << i;
  }
  EXPECT_EQ(children.At(3), nullptr);
  EXPECT_EQ(children.IndexOf(*box), RunTimeGroupChildren::kNone);
  struct Row {
    std::int32_t x, y;
    std::size_t index;
  };
  const Row rows[] = {
      {12, 12, 0},                          // the first label
      {35, 18, RunTimeGroupChildren::kNone},  // the status line lies over it
      {85, 25, 1},                          // the second over the status line
      {205, 205, 2},
      {150, 150, RunTimeGroupChildren::kNone},
  };
  for (const Row& row : rows) EXPECT_EQ(children.IndexAt(row.x, row.y), row.index) << row.x << "," << row.y;

  delete second;
  TLabel* fourth = AddLabelAt(*form, "", {300, 10, 330, 23});
  ASSERT_EQ(children.Count(), 3u);
  EXPECT_EQ(children.At(1), third);
  EXPECT_EQ(children.At(2), fourth);
  EXPECT_EQ(children.IndexOf(*fourth), 2u);
  EXPECT_EQ(children.IndexAt(85, 25), RunTimeGroupChildren::kNone) << "where the second was";
  EXPECT_EQ(children.IndexAt(305, 15), 2u);
}

// What is told, and when: nothing that was there when a reader came, then each new caption of a
// visible control outside the group with the caption it replaced, the group's name when it says
// something new, and without a group each control added; never a caption of the group's.
TEST(FormClassAccessibilityTest, AnnouncementsTellWhatChangedOutsideTheGroupAndTheGroupsNewName) {
  const auto summarize = [](const TForm&, std::size_t controls, std::span<const CaptionCount>, const ReaderWords&) {
    return std::to_string(controls) + " numbers";
  };
  const FormAccessibility summarized{.roles = kRoles, .run_time_group = "Numbers", .summarize_group = summarize};
  const TFormClass summarized_class{"TSummarized", "", kFields, {}, &summarized};
  for (const TFormClass* form_class : {&summarized_class, &kUngroupedClass}) {
    const bool grouped = form_class == &summarized_class;
    FakeApp app;
    auto* form = new TForm(&app.application, *form_class);
    TLabel* status = AddLabel(*form, "Status1");
    status->SetCaption("one");
    TLabel* run = AddLabel(*form, "");
    FormAnnouncements announcements(*form);
    EXPECT_EQ(announcements.GroupName(), grouped ? "Numbers: 1 numbers" : "");

    FormAnnouncements::Changes changes = announcements.Take();
    EXPECT_TRUE(changes.captions.empty() && !changes.group_renamed && changes.added.empty()) << "what was there is not told";

    status->SetCaption("two");
    run->SetCaption("7");
    TLabel* added = AddLabel(*form, "");
    changes = announcements.Take();
    ASSERT_EQ(changes.captions.size(), grouped ? 1u : 2u) << form_class->name;
    EXPECT_EQ(changes.captions[0].control, status);
    EXPECT_EQ(changes.captions[0].before, "one");
    if (!grouped) {
      EXPECT_EQ(changes.captions[1].control, run) << "without a group, a run-time label is told too";
    }
    EXPECT_EQ(changes.group_renamed, grouped);
    if (grouped) {
      EXPECT_EQ(announcements.GroupName(), "Numbers: 2 numbers");
    }
    EXPECT_EQ(changes.added, grouped ? std::vector<const TControl*>{} : std::vector<const TControl*>{added});

    run->SetCaption("8");  // a group's caption: the summary says nothing new
    status->SetVisible(false);
    status->SetCaption("three");  // hidden: not told
    changes = announcements.Take();
    EXPECT_EQ(changes.captions.size(), grouped ? 0u : 1u) << form_class->name;
    EXPECT_FALSE(changes.group_renamed);
    EXPECT_TRUE(changes.added.empty());
    status->SetVisible(true);
    EXPECT_TRUE(announcements.Take().captions.empty()) << "shown again with the caption it had while hidden";
  }
}

}  // namespace
