/*
 * Checks how a stored layout's text becomes a tree of objects and values, and how that tree
 * becomes live components on a form. One small form class carries a layout with a field and two
 * handlers, so a load can be followed from text to bound pointer to running timer. A counter class
 * and a direction type defined here join the reader through registration and overloading alone.
 * The last test builds a layout from its table of cases and compares that table both ways with the
 * property tables, so the two have to change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/controls/CheckBox.h"
#include "platform/objects/ComponentClass.h"
#include "platform/objects/Exceptions.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/layout/FormReader.h"
#include "platform/layout/PropertyTable.h"
#include "platform/timers/Timer.h"
#include "support/FakeBackend.h"

// Broken layouts, every kind in one table, are in tests/faults/FormReaderFaultTest.cpp.
namespace {

// The parser gives values as written and looks up no names: clBtnFace stays an identifier. A
// doubled quote inside a string stands for one, and both line endings are mixed on purpose.
TEST(ParseStoredLayoutTest, ReadsObjectsPropertiesAndValues) {
  const auto root = ParseStoredLayout(
      "object Form1: TForm1\r\n"
      "  Caption = 'It''s'\n"
      "\n"
      "  Font.Style = [fsBold, fsItalic]\n"
      "  Left = -5\n"
      "  Color = clBtnFace\n"
      "  object Timer1: TTimer\n"
      "    Interval = 100\n"
      "  end\n"
      "end\n");
  EXPECT_EQ(root->name, "Form1");
  EXPECT_EQ(root->class_name, "TForm1");
  // Timer1's Interval belongs to the child, so the root has four properties. The assertion stops
  // the test before the indexing below could run past the end.
  ASSERT_EQ(root->properties.size(), 4u);
  EXPECT_EQ(root->properties[0].value.text, "It's");
  EXPECT_EQ(root->properties[1].path, "Font.Style");
  EXPECT_EQ(root->properties[1].value.set, (std::vector<std::string>{"fsBold", "fsItalic"}));
  // Lines count from 1 and the blank one counts too: object 1, Caption 2, blank 3, Font.Style 4.
  // Error messages depend on these numbers.
  EXPECT_EQ(root->properties[1].line, 4);
  EXPECT_EQ(root->properties[2].value.integer, -5);
  EXPECT_EQ(root->properties[3].value.kind, StoredValue::Kind::Ident);
  ASSERT_EQ(root->children.size(), 1u);
  EXPECT_EQ(root->children[0]->line, 7);
  EXPECT_EQ(root->children[0]->properties[0].value.integer, 100);
}

// A form class of the tests' own, with one field and one handler.
class TTestForm : public TForm {
 public:
  explicit TTestForm(TComponent* owner);
  // Null until a layout with an object named Label1 is read; the reader fills it through kFields.
  TLabel* Label1 = nullptr;
  int ticks = 0;
  int creates = 0;
  void FormCreate(TObject*) { ++creates; }
  void Tick(TObject*) { ++ticks; }
};

// A layout can name only what these two tables list: the string is what the layout says, the
// template argument the member it reaches.
const FieldBinding kFields[] = {FieldOf<&TTestForm::Label1>("Label1")};
const MethodBinding kMethods[] = {MethodOf<&TTestForm::FormCreate>("FormCreate"), MethodOf<&TTestForm::Tick>("Tick")};
// Enabled = False stands before OnTimer, so the timer never starts while the form loads. The order
// of the three objects is also the order in which the test below finds them by index.
const TFormClass kTestClass{"TTestForm",
                            "object Test: TTestForm\n"
                            "  Width = 300\n"
                            "  OnCreate = FormCreate\n"
                            "  object Label1: TLabel\n"
                            "    Left = 7\n"
                            "  end\n"
                            "  object Box1: TCheckBox\n"
                            "    Caption = 'Box'\n"
                            "    Checked = True\n"
                            "  end\n"
                            "  object Timer1: TTimer\n"
                            "    Enabled = False\n"
                            "    OnTimer = Tick\n"
                            "    Interval = 50\n"
                            "  end\n"
                            "end\n",
                            kFields, kMethods};

// Defined down here because it needs kTestClass, whose tables in turn need the members of the
// complete class.
TTestForm::TTestForm(TComponent* owner) : TForm(owner, kTestClass) {}

TEST(ReadFormTest, CreatesObjectsInStoredOrderAndBindsFieldsAndHandlers) {
  FakeApp app;
  auto* form = new TTestForm(&app.application);
  LoadForm(*form);
  // LoadForm takes the class's own layout and runs OnCreate once at the end of its work; ReadForm,
  // used further down, leaves the handler to the caller.
  EXPECT_EQ(form->creates, 1);
  EXPECT_EQ(form->Name(), "Test");
  EXPECT_EQ(form->Width(), 300);
  ASSERT_EQ(form->ComponentCount(), 3);
  EXPECT_EQ(form->Components(0), form->Label1);
  EXPECT_EQ(form->Label1->Name(), "Label1");
  EXPECT_EQ(form->Label1->Left(), 7);
  // A stored control without a caption keeps it empty: loading does not rename captions.
  EXPECT_EQ(form->Label1->Caption(), "");
  EXPECT_EQ(form->Label1->Parent(), form);
  auto* box = dynamic_cast<TCheckBox*>(form->Components(1));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Caption(), "Box");
  EXPECT_TRUE(box->Checked());
  auto* timer = dynamic_cast<TTimer*>(form->Components(2));
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->Running());  // disabled before its handler came
  EXPECT_EQ(timer->Interval(), 50u);
  timer->SetEnabled(true);
  // With an interval of 50, ticks fall at 50 and 100, so a run of 100 includes the second.
  app.Run(100);
  EXPECT_EQ(form->ticks, 2);
}

// A value type of the tests' own: it says how a layout gives it beside its declaration, and the
// reader is none the wiser.
enum class TDirection { Up, Down };
// The first parameter carries no data, only the type that selects this overload. Anything but the
// two known identifiers, a quoted 'cdUp' included, ends in BadStoredValue, which throws and so
// needs no return after it.
TDirection ReadStored(std::type_identity<TDirection>, const StoredProperty& p, const StoredHandlers&) {
  if (p.value.kind == StoredValue::Kind::Ident && p.value.text == "cdUp") return TDirection::Up;
  if (p.value.kind == StoredValue::Kind::Ident && p.value.text == "cdDown") return TDirection::Down;
  BadStoredValue(p, "unknown direction");
}

// And a component class of their own: it registers itself beside its table, and a layout can name
// it with the reader none the wiser.
class TCounter : public TComponent {
 public:
  explicit TCounter(TComponent* owner) : TComponent(owner) {}
  std::int32_t Count() const { return count_; }
  void SetCount(std::int32_t count) { count_ = count; }
  TDirection Direction() const { return direction_; }
  void SetDirection(TDirection direction) { direction_ = direction; }
  static std::span<const PropertyRow<TCounter>> StoredProperties() {
    // Static, because the returned span points into the array and outlives the call.
    static constexpr PropertyRow<TCounter> kProperties[] = {
        Property<&TCounter::SetCount>("Count"),
        Property<&TCounter::SetDirection>("Direction"),
    };
    return kProperties;
  }
  // Only this table is asked and no base class's, so a Caption on a TCounter is unknown.
  static bool SetStoredProperty(TCounter& counter, const StoredProperty& property, const StoredHandlers& handlers) {
    return SetFromTable(StoredProperties(), counter, property, handlers);
  }
  // The name given here is the one the cases below must carry in their table column.
  static void StoredPaths(std::vector<StoredPath>& paths) { AppendStoredPaths("TCounter", StoredProperties(), paths); }

 private:
  std::int32_t count_ = 0;
  TDirection direction_ = TDirection::Up;
};
// Registration happens as this constant is initialised; nothing reads the constant itself. It also
// puts TCounter into ComponentClass::All(), so its rows need cases below.
[[maybe_unused]] const bool kCounterRegistered = ComponentClass::Register<TCounter>("TCounter");

TEST(ReadFormTest, ALayoutNamesAnyRegisteredClass) {
  FakeApp app;
  auto* form = new TTestForm(&app.application);
  ReadForm(*form, "object Test: TTestForm\n  object Counter1: TCounter\n    Count = 5\n  end\nend\n");
  auto* counter = dynamic_cast<TCounter*>(form->FindComponent("Counter1"));
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->Count(), 5);
  try {
    ReadForm(*form, "object Test: TTestForm\n  object Counter2: TCounter\n    Caption = 'x'\n  end\nend\n");
    FAIL() << "a property the class does not have was accepted";
  } catch (const ELayoutError& error) {
    EXPECT_STREQ(error.what(), "Layout line 3: unknown property Caption of TCounter");
  }
  try {
    ReadForm(*form, "object Test: TTestForm\n  object Counter3: TCounter\n    Direction = cdSideways\n  end\nend\n");
    FAIL() << "a value its type does not have was accepted";
  } catch (const ELayoutError& error) {
    EXPECT_STREQ(error.what(), "Layout line 3: bad value for Direction: unknown direction");
  }
  delete form;
}

// Every row of every class's property table reaches its own setter: each is stored with a value
// other than its default and read back. The rows come from every registered class's tables (and
// the form's), so that a row, or a class, added without a case here fails.
TEST(ReadFormTest, EveryStoredPropertyReachesItsSetter) {
  struct Case {
    std::string_view table;   // the class whose table holds the row
    std::string_view object;  // where it is stored: the form, Label1, Box1, Timer1 or Counter1
    std::string_view path;
    std::string_view value;
    // A plain function pointer, so the lambdas in the table can capture nothing.
    void (*check)(TTestForm& form);
  };
  // These three are static so that the captureless checks can use them. The indexes 1, 2 and 3
  // rely on the order in which the layout below lists its objects, after Label1 at 0.
  static TCheckBox* (*box)(TTestForm&) = [](TTestForm& form) { return dynamic_cast<TCheckBox*>(form.Components(1)); };
  static TTimer* (*timer)(TTestForm&) = [](TTestForm& form) { return dynamic_cast<TTimer*>(form.Components(2)); };
  static TCounter* (*counter)(TTestForm&) = [](TTestForm& form) { return dynamic_cast<TCounter*>(form.Components(3)); };
  const Case cases[] = {
      {"TControl", "Test", "Left", "11", [](TTestForm& f) { EXPECT_EQ(f.Left(), 11); }},
      {"TControl", "Test", "Top", "12", [](TTestForm& f) { EXPECT_EQ(f.Top(), 12); }},
      {"TControl", "Test", "Width", "313", [](TTestForm& f) { EXPECT_EQ(f.Width(), 313); }},
      {"TControl", "Test", "Height", "214", [](TTestForm& f) { EXPECT_EQ(f.Height(), 214); }},
      {"TControl", "Label1", "Caption", "'L'", [](TTestForm& f) { EXPECT_EQ(f.Label1->Caption(), "L"); }},
      {"TControl", "Test", "Visible", "False", [](TTestForm& f) { EXPECT_FALSE(f.Visible()); }},
      {"TControl", "Label1", "ParentFont", "False", [](TTestForm& f) { EXPECT_FALSE(f.Label1->ParentFont()); }},
      {"TControl", "Test", "Font.Charset", "ANSI_CHARSET",
       [](TTestForm& f) { EXPECT_EQ(f.Font().charset, TFontCharset::Ansi); }},
      {"TControl", "Test", "Font.Color", "255",
       [](TTestForm& f) { EXPECT_EQ(f.Font().color, (TColor{TColor::System::None, 0xff0000})); }},
      {"TControl", "Test", "Font.Height", "-13", [](TTestForm& f) { EXPECT_EQ(f.Font().height, -13); }},
      {"TControl", "Test", "Font.Name", "'Arial'", [](TTestForm& f) { EXPECT_EQ(f.Font().name, "Arial"); }},
      {"TControl", "Test", "Font.Style", "[fsItalic]",
       [](TTestForm& f) { EXPECT_EQ(f.Font().style, TFontStyles{.italic = true}); }},
      {"TForm", "Test", "Color", "clWindow", [](TTestForm& f) { EXPECT_EQ(f.Color(), clWindow); }},
      {"TForm", "Test", "OldCreateOrder", "True", [](TTestForm&) {}},  // accepted and dropped
      {"TForm", "Test", "OnCreate", "FormCreate",
       [](TTestForm& f) {
         // Called by hand: ReadForm has not run it, so the count goes from 0 to 1.
         f.OnCreate()(&f);
         EXPECT_EQ(f.creates, 1);
       }},
      {"TForm", "Test", "PixelsPerInch", "120", [](TTestForm& f) { EXPECT_EQ(f.PixelsPerInch(), 120); }},
      {"TForm", "Test", "TextHeight", "16", [](TTestForm& f) { EXPECT_EQ(f.TextHeight(), 16); }},
      {"TLabel", "Label1", "AutoSize", "False", [](TTestForm& f) { EXPECT_FALSE(f.Label1->AutoSize()); }},
      {"TCheckBox", "Box1", "Checked", "True", [](TTestForm& f) { EXPECT_TRUE(box(f)->Checked()); }},
      {"TCheckBox", "Box1", "TabOrder", "3", [](TTestForm& f) { EXPECT_EQ(box(f)->TabOrder(), 3); }},
      {"TTimer", "Timer1", "Enabled", "False", [](TTestForm& f) { EXPECT_FALSE(timer(f)->Enabled()); }},
      {"TTimer", "Timer1", "Interval", "250", [](TTestForm& f) { EXPECT_EQ(timer(f)->Interval(), 250u); }},
      {"TTimer", "Timer1", "OnTimer", "Tick",
       [](TTestForm& f) {
         // Also called by hand, since another case stores this same timer as disabled.
         timer(f)->OnTimer()(timer(f));
         EXPECT_EQ(f.ticks, 1);
       }},
      // Accepted and dropped: reading them is the check.
      {"TTimer", "Timer1", "Left", "104", [](TTestForm&) {}},
      {"TTimer", "Timer1", "Top", "88", [](TTestForm&) {}},
      {"TCounter", "Counter1", "Count", "9", [](TTestForm& f) { EXPECT_EQ(counter(f)->Count(), 9); }},
      {"TCounter", "Counter1", "Direction", "cdDown",
       [](TTestForm& f) { EXPECT_EQ(counter(f)->Direction(), TDirection::Down); }},
  };

  const auto has_case = [&](std::string_view table, std::string_view path) {
    return std::any_of(std::begin(cases), std::end(cases),
                       [&](const Case& c) { return c.table == table && c.path == path; });
  };
  std::vector<StoredPath> rows;
  TForm::StoredPaths(rows);
  for (const ComponentClass& component_class : ComponentClass::All()) component_class.stored_paths(rows);
  for (const auto& [table, path] : rows) EXPECT_TRUE(has_case(table, path)) << table << "." << path << " has no case";
  for (const Case& c : cases) {
    // The other direction: a case whose row was renamed or removed fails here instead of
    // lingering.
    EXPECT_NE(std::find(rows.begin(), rows.end(), StoredPath{c.table, c.path}), rows.end())
        << c.table << "." << c.path << " is in no table";
  }

  // One layout with every case, each under its object.
  const auto lines_of = [&](std::string_view object) {
    // Picks by object, not by table, so rows of several tables meet under one object. Label1 gets
    // Caption and ParentFont from TControl, then AutoSize from TLabel.
    std::string lines;
    for (const Case& c : cases) {
      if (c.object == object) lines += "  " + std::string(c.path) + " = " + std::string(c.value) + "\n";
    }
    return lines;
  };
  std::string layout = "object Test: TTestForm\n" + lines_of("Test");
  for (const auto& [name, class_name] :
       {std::pair{"Label1", "TLabel"}, {"Box1", "TCheckBox"}, {"Timer1", "TTimer"}, {"Counter1", "TCounter"}}) {
    // Nested objects are not indented: the reader goes by object and end, not by leading spaces.
    layout += std::string("object ") + name + ": " + class_name + "\n" + lines_of(name) + "end\n";
  }
  layout += "end\n";

  FakeApp app;
  auto* form = new TTestForm(&app.application);
  // Constructing the form created no components, so this layout alone decides what it holds.
  // Handlers and Label1 are still bound through the class's tables.
  ReadForm(*form, layout);
  // The checks dereference these pointers, and a wrong order or class would make the casts null.
  ASSERT_NE(box(*form), nullptr);
  ASSERT_NE(timer(*form), nullptr);
  ASSERT_NE(counter(*form), nullptr);
  // Checks run after the whole layout is read, so they also show that no property disturbs
  // another: Width stays 313 although PixelsPerInch is 120.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + std::string(c.path));
    c.check(*form);
  }
  delete form;
}

}  // namespace
