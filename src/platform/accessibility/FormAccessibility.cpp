/*
 * Answers what a reader is told of a form, from the tables its class supplies and the controls it
 * holds now. InRunTimeGroup decides what belongs to the group, and the group's captions, bounds
 * and list of children all follow it, so that they agree. Names and descriptions are put together
 * in the words for the user's locale. FormAnnouncements works by comparison: it keeps what was
 * last told, and each Take reports the differences and replaces the record.
 */
#include "FormAccessibility.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/controls/Form.h"

const FormAccessibility& FormAccessibility::Of(const TForm& form) {
  // A static, so that the reference stays valid for the objects that keep it, such as
  // RunTimeGroupChildren.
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
  // A control whose parent is not the form itself stays out of the group, whatever its name.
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
    // A name may belong to no component, or to one that is not a control; the cast then gives null
    // and the name is passed over.
    const auto* control = dynamic_cast<const TControl*>(form.FindComponent(name));
    // The search for duplicates matters for a control that is both a field and a row of the roles:
    // it is listed once, at its place among the fields.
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
  // Keyed by views of the captions, which are copied into strings before the result leaves.
  std::unordered_map<std::string_view, std::size_t> counts;
  std::size_t total = 0;
  for (const TControl* control : form.Controls()) {
    if (!InRunTimeGroup(form, *control)) continue;
    ++counts[control->Caption()];
    ++total;
  }
  if (controls != nullptr) *controls = total;
  std::vector<CaptionCount> captions;
  captions.reserve(counts.size());
  for (const auto& [caption, count] : counts) captions.push_back({std::string(caption), count});
  std::sort(captions.begin(), captions.end(), [](const CaptionCount& a, const CaptionCount& b) {
    // Ties need the second key because the hash map has no fixed order, and a shifting order could
    // make the group's name seem changed. With "7" and "12" shown three times each and "1" five
    // times, the order is "1", "12", "7": captions compare as text, not as numbers.
    return a.count != b.count ? a.count > b.count : a.caption < b.caption;
  });
  return captions;
}

namespace {
std::string& SystemLocale() {
  static std::string locale;
  return locale;
}
}  // namespace

void FormAccessibility::SetSystemLocale(std::string_view locale) { SystemLocale() = locale; }

std::string_view FormAccessibility::UserLocale() {
  // As the C library chooses the language of its messages.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to an empty string counts as not set, and the next one is tried.
    if (value != nullptr && *value != '\0') return value;
  }
  return SystemLocale();
}

ReaderWords FormAccessibility::Words() const { return WordsFor(UserLocale()); }

ReaderWords FormAccessibility::WordsFor(std::string_view locale) const {
  // "sr_RS.UTF-8@latin", "sr-Latn-RS": the language is what comes before the script, the
  // territory, the code set and the modifier.
  const std::string_view language = locale.substr(0, locale.find_first_of("-_.@"));
  // Cuts "sr-Latn" to "sr". The script plays no part in the match, so the first row whose language
  // is "sr" serves every "sr" locale.
  const auto first_subtag = [](std::string_view tag) { return tag.substr(0, tag.find('-')); };
  for (const ReaderWords& words : translations) {
    if (!language.empty() && first_subtag(words.language) == language) return words;
  }
  return ReaderWords{words_language, run_time_group, group_description, descriptions, thousands_separator};
}

std::string FormAccessibility::GroupName(const TForm& form) const {
  const ReaderWords words = Words();
  std::string name(words.run_time_group);
  // Returning here spares the pass over all the form's controls when there is no group or no
  // summary to make.
  if (name.empty() || summarize_group == nullptr) return name;
  std::size_t controls = 0;
  const std::vector<CaptionCount> captions = GroupCaptions(form, &controls);
  const std::string summary = summarize_group(form, controls, captions, words);
  if (!summary.empty()) name += ": " + summary;
  return name;
}

std::string FormAccessibility::DescriptionOf(const TForm& form, const TControl& control) const {
  const ReaderWords words = Words();
  // A row the translation lacks is said in the first language.
  for (const auto table : {words.descriptions, descriptions}) {
    for (const AccessibleDescriptionBinding& row : table) {
      if (row.name == control.Name()) return std::string(row.description);
    }
  }
  // Rows for the control's own name come first, in either language; describe_grouped is asked only
  // when both tables lack one.
  if (describe_grouped != nullptr && InRunTimeGroup(form, control)) return describe_grouped(control, words);
  return {};
}

const TControl* FormAccessibility::PaintedControlAt(const TForm& form, std::int32_t x, std::int32_t y) const {
  // The point as a box one pixel wide and high: (10, 5) becomes 10, 5, 11, 6, which lets the
  // rectangle test serve as a hit test.
  const TRect pixel{x, y, x + 1, y + 1};
  const std::vector<TControl*>& controls = form.Controls();
  // Runs from the newest control to the oldest, so the first hit is the topmost. The index is
  // tested before it is lowered, so an empty list ends at once without wrapping below zero.
  for (std::size_t i = controls.size(); i-- > 0;) {
    const TControl& control = *controls[i];
    if (control.Windowed() || !control.Visible() || !control.BoundsRect().Intersects(pixel)) continue;
    return &control;
  }
  return nullptr;
}

TRect FormAccessibility::GroupBounds(const TForm& form) const {
  TRect bounds{};
  // Until a first box is found, bounds is the zero rectangle at the origin. Joining a box that
  // starts at 50, 40 to that would stretch the group to 0, 0, so the first box replaces it
  // instead.
  bool any = false;
  for (const TControl* control : form.Controls()) {
    if (!control->Visible() || !InRunTimeGroup(form, *control)) continue;
    const TRect box = control->BoundsRect();
    if (box.Empty()) continue;
    bounds = any ? TRect{std::min(bounds.left, box.left), std::min(bounds.top, box.top), std::max(bounds.right, box.right),
                         std::max(bounds.bottom, box.bottom)}
                 : box;
    any = true;
  }
  return bounds;
}

RunTimeGroupChildren::RunTimeGroupChildren(const TForm& form) : form_(form), accessibility_(FormAccessibility::Of(form)) {}

void RunTimeGroupChildren::TakeStock() {
  // The starting value of stock_of_ is the largest size_t, so the first call takes stock. Callers
  // come through here before they touch controls_ or index_, whose pointers may be out of date
  // once the form's count of changes has moved.
  if (stock_of_ == form_.ControlsChanges()) return;
  stock_of_ = form_.ControlsChanges();
  controls_.clear();
  index_.clear();
  const std::vector<TControl*>& controls = form_.Controls();
  for (const TControl* control : controls) {
    if (!accessibility_.InRunTimeGroup(form_, *control)) continue;
    // The size before the push is the index the control is about to get, so this line must stay
    // ahead of the push.
    index_.emplace(control, controls_.size());
    controls_.push_back(control);
  }
}

std::size_t RunTimeGroupChildren::Count() {
  TakeStock();
  return controls_.size();
}

const TControl* RunTimeGroupChildren::At(std::size_t index) {
  TakeStock();
  return index < controls_.size() ? controls_[index] : nullptr;
}

std::size_t RunTimeGroupChildren::IndexOf(const TControl& control) {
  TakeStock();
  const auto found = index_.find(&control);
  return found != index_.end() ? found->second : kNone;
}

std::size_t RunTimeGroupChildren::IndexAt(std::int32_t x, std::int32_t y) {
  const TControl* control = accessibility_.PaintedControlAt(form_, x, y);
  return control != nullptr ? IndexOf(*control) : kNone;
}

FormAnnouncements::FormAnnouncements(const TForm& form)
    : form_(form), accessibility_(FormAccessibility::Of(form)), seen_controls_(form.Controls().size()) {
  for (const TControl* control : accessibility_.UngroupedControls(form_)) captions_.emplace_back(control, control->Caption());
  group_name_ = accessibility_.GroupName(form_);
}

FormAnnouncements::Changes FormAnnouncements::Take() {
  Changes changes;
  std::vector<std::pair<const TControl*, std::string>> now;
  for (const TControl* control : accessibility_.UngroupedControls(form_)) {
    // Mostly in the same order as last time.
    const std::size_t k = now.size();
    // Tries the same position first and searches only when the order has shifted. Old entries are
    // matched by address and not read through, since a control noted last time may be gone.
    const auto before = k < captions_.size() && captions_[k].first == control
                            ? captions_.begin() + static_cast<std::ptrdiff_t>(k)
                            : std::find_if(captions_.begin(), captions_.end(), [&](const auto& entry) { return entry.first == control; });
    now.emplace_back(control, control->Caption());
    // The caption is already recorded above, so a hidden control's change is noted but not told,
    // even once the control is shown. A control with no earlier entry has no old caption to
    // report.
    if (before == captions_.end() || before->second == control->Caption() || !control->Visible()) continue;
    // Moving the old text out is harmless, as captions_ is replaced as a whole after the loop.
    changes.captions.push_back({control, std::move(before->second)});
  }
  captions_ = std::move(now);

  if (!accessibility_.run_time_group.empty()) {
    std::string name = accessibility_.GroupName(form_);
    if (name != group_name_) {
      changes.group_renamed = true;
      group_name_ = std::move(name);
    }
    return changes;
  }
  // Without a group, a new windowless control is one of the window's own children. The program
  // only ever adds controls, at the end of the form's list; should the list have shrunk, what
  // stands past the old end now is still new.
  const std::vector<TControl*>& controls = form_.Controls();
  // With 5 controls seen and 7 now, indexes 5 and 6 are looked at; with 3 now, the start is 3 and
  // nothing is reported.
  for (std::size_t i = std::min(seen_controls_, controls.size()); i < controls.size(); ++i) {
    if (!controls[i]->Windowed()) changes.added.push_back(controls[i]);
  }
  seen_controls_ = controls.size();
  return changes;
}
