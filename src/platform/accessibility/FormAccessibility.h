#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AccessibleRole.h"
#include "platform/controls/Graphics.h"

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

// The words a form class adds for a reader (the group's name and description, the controls'
// descriptions, and how its summary groups thousands) in one more language than its first.
struct ReaderWords {
  // A BCP 47 tag: "sr-Latn", "hr". Its first subtag is matched against the user's locale.
  std::string_view language;
  std::string_view run_time_group;
  std::string_view group_description;
  std::span<const AccessibleDescriptionBinding> descriptions;
  char thousands_separator = ',';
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
// The group is read as one object: its name says what it holds, so that a reader need not walk
// thousands of controls to know. A backend may list them as its children (RunTimeGroupChildren),
// each found by its place too, or list none and be what a hit test finds over them.
struct FormAccessibility {
  std::span<const AccessibleRoleBinding> roles{};
  // Empty: no group, and the controls made at run time are the window's own children.
  std::string_view run_time_group{};
  std::span<const AccessibleDescriptionBinding> descriptions{};
  std::string_view group_description{};
  // The language of the captions the form's windowless controls show, as a BCP 47 tag; empty
  // when not said.
  std::string_view language{};
  // What the group holds, said after its name, in the words given: its number of controls and
  // their captions, most shown first. Null: the group's name alone.
  std::string (*summarize_group)(const TForm& form, std::size_t controls, std::span<const CaptionCount> captions,
                                 const ReaderWords& words) = nullptr;
  // The description of a control of the group, in the words given. Null: none.
  std::string (*describe_grouped)(const TControl& control, const ReaderWords& words) = nullptr;
  // The language of the words above (run_time_group, the descriptions), and how they group
  // thousands; English unless said.
  std::string_view words_language = "en";
  char thousands_separator = ',';
  // The same words in other languages; a reader gets those of the user's locale, or the words
  // above where the class has none in it.
  std::span<const ReaderWords> translations{};

  // What the form's class says, or nothing at all for a class that says nothing.
  static const FormAccessibility& Of(const TForm& form);

  // How often, at most, a backend tells readers what changed on a form outside the group (the
  // status line's new text, say): the changes of each interval go out together.
  static constexpr int kAnnouncementsPerSecond = 4;

  // The words for a reader in the language of the user's locale (LC_ALL, LC_MESSAGES, LANG, the
  // first that is set), where the class has them; otherwise those it gives first.
  ReaderWords Words() const;
  // The same for a locale name as the C library spells it: "sr_RS.UTF-8@latin", "hr_HR", "C".
  ReaderWords WordsFor(std::string_view locale) const;
  // The user's locale name from the environment, or where none is set there the system's, as its
  // backend gave it ("sr-Latn-RS" on Windows); empty where neither says.
  static std::string_view UserLocale();
  // Where the platform keeps the user's locale elsewhere than in the environment, its backend
  // gives it here at the start.
  static void SetSystemLocale(std::string_view locale);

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
  // What the group holds, in the user's language.
  std::string_view GroupDescription() const { return Words().group_description; }
  // The captions the group's controls show, with how many show each: most first, then by caption.
  std::vector<CaptionCount> GroupCaptions(const TForm& form, std::size_t* controls) const;
  // What a control is for: its row in the table of descriptions, or for a control of the group
  // what describe_grouped says; empty when neither says anything.
  std::string DescriptionOf(const TForm& form, const TControl& control) const;

  // What a hit test finds at a point of the form's client area: the visible windowless control
  // the form painted last there (newer controls lie over older ones), whether in the group or
  // not; null where none is. The system's own widgets lie over everything the form paints, so a
  // backend asks those first.
  const TControl* PaintedControlAt(const TForm& form, std::int32_t x, std::int32_t y) const;
  // Where the group lies on the form: the union of its visible controls' bounds, so that the
  // controls outside it (the status line, the check box) mostly lie outside it too; empty while
  // it holds none.
  TRect GroupBounds(const TForm& form) const;

 private:
  bool Names(const TForm& form, std::string_view name) const;
};

// The group's controls as a reader's tree gives them, as the group's children: in the form's
// order, each at the index it says it has, and among them the one a hit test finds, so that what
// a reader finds by a place it also finds by walking. It takes stock of the form's list again only
// once that has changed, so that no control it gives out has gone, and a reader walking the
// children one after another costs one look each.
class RunTimeGroupChildren {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  explicit RunTimeGroupChildren(const TForm& form);

  std::size_t Count();
  // The control at that index; null past the end.
  const TControl* At(std::size_t index);
  // Where a control stands among the children; kNone for one outside the group.
  std::size_t IndexOf(const TControl& control);
  // The child a hit test finds at a point of the form's client area: the topmost control there
  // (FormAccessibility::PaintedControlAt), when it is one of the group's; kNone otherwise, also
  // where a control outside the group lies over the group's.
  std::size_t IndexAt(std::int32_t x, std::int32_t y);

 private:
  void TakeStock();

  const TForm& form_;
  const FormAccessibility& accessibility_;
  std::vector<const TControl*> controls_;
  std::unordered_map<const TControl*, std::size_t> index_;
  std::size_t stock_of_ = static_cast<std::size_t>(-1);  // the form's ControlsChanges() then
};

// What a backend tells readers has changed on a form, asked FormAccessibility::kAnnouncementsPerSecond
// times a second while a reader listens: the new caption of each visible windowless control
// outside the group (the status line's count), the group's new name (how many controls it holds
// and what they show), and without a group each windowless control added since. The group's
// controls' own captions, thousands of which change at once, are read when a reader asks and
// never told. A reader keeps a copy of each name it has read and refreshes it from these.
class FormAnnouncements {
 public:
  struct CaptionChange {
    const TControl* control = nullptr;
    std::string before;
  };
  struct Changes {
    std::vector<CaptionChange> captions;
    bool group_renamed = false;
    std::vector<const TControl*> added;
  };

  // Takes note of what the form shows now, which a reader finds when it looks: only what changes
  // from now on is told.
  explicit FormAnnouncements(const TForm& form);

  // What changed since the last call (or since construction).
  Changes Take();
  // The group's name as last told; empty without a group.
  const std::string& GroupName() const { return group_name_; }

 private:
  const TForm& form_;
  const FormAccessibility& accessibility_;
  std::vector<std::pair<const TControl*, std::string>> captions_;  // as last told
  std::string group_name_;
  std::size_t seen_controls_ = 0;  // the length of the form's list of controls when last told
};
