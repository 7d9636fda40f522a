/*
 * Feeds broken layout texts to the form loader and checks how the program ends. Each case puts its
 * text in g_layout, then RunApplication calls Entry on a fake backend; Entry builds a form whose
 * class carries that text, and LoadForm throws on it before the message loop starts. The test then
 * compares the one fatal box with the message stored in the case. A last test calls
 * ParseStoredLayout directly, with inputs too large to list in the table.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/objects/Exceptions.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/layout/FormReader.h"
#include "platform/timers/Timer.h"
#include "support/FakeBackend.h"

namespace {

// A form class like the program's, whose stored layout each case replaces.
class TFaultForm : public TForm {
 public:
  // The class description comes in from Entry, so the same form type can be loaded from a
  // different text in each case.
  TFaultForm(TComponent* owner, const TFormClass& form_class) : TForm(owner, form_class) {}
  TTimer* Timer1 = nullptr;
  TLabel* Label1 = nullptr;
  // The handlers do nothing: they exist so that a layout has valid names to bind. A name missing
  // from kMethods, such as Timer2Timer, gives the unknown handler fault.
  void FormCreate(TObject*) {}
  void Timer1Timer(TObject*) {}
};

// Ties the object names in a layout to typed members. The type counts as well as the name: a
// layout that declares Timer1 as a TLabel is refused.
const FieldBinding kFields[] = {FieldOf<&TFaultForm::Timer1>("Timer1"), FieldOf<&TFaultForm::Label1>("Label1")};
const MethodBinding kMethods[] = {MethodOf<&TFaultForm::FormCreate>("FormCreate"),
                                  MethodOf<&TFaultForm::Timer1Timer>("Timer1Timer")};

// RunApplication takes an entry without parameters, so the text reaches Entry through this global.
std::string g_layout;

void Entry() {
  static TFormClass form_class{"TFaultForm", {}, kFields, kMethods};
  // The static above is initialised only once per process, so the layout is assigned on each call.
  // Inside the initialiser, later cases would keep the first case's text.
  form_class.layout = g_layout;
  auto* form = new TFaultForm(Application, form_class);
  // Throws for each layout in the table, so control leaves Entry here and Run is not reached.
  LoadForm(*form);
  Application->Run();
}

// Every kind of broken layout, each once: the reader's own faults (text that is no layout) and the
// faults of applying a layout to its form class.
struct Case {
  const char* fault;
  std::string layout;
  std::string message;  // the whole text of the box
};

// GoogleTest finds this by argument lookup and prints the fault's name instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.fault; }

std::string Wrap(const std::string& body) { return "object Form1: TFaultForm\n" + body + "end\n"; }

// The truncated cases skip Wrap, since its closing 'end' would add text after the cut. Of the two
// oversized widths, the 11-digit one is read and then refused for Width, while the 23-digit one
// already fails in the reader, so its message names no property. The NUL case passes the length 18
// because a plain C string would stop at the NUL.
const Case kCases[] = {
    {"unknown class", Wrap("  object Clock1: TClock\n  end\n"), "Layout line 2: unknown class TClock."},
    {"unknown property", Wrap("  Colour = clBtnFace\n"), "Layout line 2: unknown property Colour of TFaultForm."},
    {"unknown property of a child", Wrap("  object Timer1: TTimer\n    Caption = 'x'\n  end\n"),
     "Layout line 3: unknown property Caption of TTimer."},
    {"unknown handler", Wrap("  object Timer1: TTimer\n    OnTimer = Timer2Timer\n  end\n"),
     "Layout line 3: unknown handler Timer2Timer for OnTimer."},
    {"string for a number", Wrap("  Left = '532'\n"), "Layout line 2: bad value for Left: expected a number."},
    {"number out of range", Wrap("  Width = 99999999999\n"), "Layout line 2: bad value for Width: number out of range."},
    {"number beyond what the reader holds", Wrap("  Width = 99999999999999999999999\n"), "Layout line 2: number out of range."},
    {"negative interval", Wrap("  object Timer1: TTimer\n    Interval = -1\n  end\n"),
     "Layout line 3: bad value for Interval: number out of range."},
    {"bad truth value", Wrap("  OldCreateOrder = Yes\n"), "Layout line 2: bad value for OldCreateOrder: expected True or False."},
    {"unknown colour", Wrap("  Color = clPlaid\n"), "Layout line 2: bad value for Color: unknown colour."},
    {"unknown font style", Wrap("  Font.Style = [fsBold, fsShadow]\n"),
     "Layout line 2: bad value for Font.Style: unknown font style fsShadow."},
    {"field of another class", Wrap("  object Timer1: TLabel\n  end\n"), "Layout line 2: field Timer1 is not of class TLabel."},
    {"name borne twice", Wrap("  object Label1: TLabel\n  end\n  object label1: TLabel\n  end\n"),
     "Layout line 4: A component named label1 already exists."},
    {"object never ended", "object Form1: TFaultForm\n  object Label1: TLabel\n  end\n",
     "Layout line 4: the layout ends inside object Form1."},
    {"end without an object", Wrap("  object Label1: TLabel\n  end\n  end\n"), "Layout line 5: 'end' without an object."},
    {"text after the end", Wrap("") + "object Form2: TFaultForm\nend\n", "Layout line 3: text after the end of the layout."},
    {"object inside a label", Wrap("  object Label1: TLabel\n    object Timer1: TTimer\n    end\n  end\n"),
     "Layout line 3: TLabel cannot hold other objects."},
    {"missing '='", Wrap("  Left 532\n"), "Layout line 2: expected '=' after the property name."},
    {"missing value", Wrap("  Left =\n"), "Layout line 2: expected a value."},
    {"text after the value", Wrap("  Left = 532 533\n"), "Layout line 2: unexpected text after the value."},
    {"truncated in a string", "object Form1: TFaultForm\n  Caption = 'For", "Layout line 2: unterminated string."},
    {"truncated in a set", "object Form1: TFaultForm\n  Font.Style = [fsBold", "Layout line 2: expected ']' to close the set."},
    {"truncated after a name", "object Form1: TFaultForm\n  object Label1", "Layout line 2: expected ':' after the object name."},
    {"a property before any object", "Left = 1\n", "Layout line 1: expected 'object'"},
    {"'end' before any object", "end\n", "Layout line 1: 'end' without an object."},
    {"letters in a number", Wrap("  Left = 12ab\n"), "Layout line 2: expected a number."},
    {"no colon after the object name", "object Form1 TFaultForm\nend\n", "Layout line 1: expected ':' after the object name."},
    {"a handler given as a number", Wrap("  OnCreate = 5\n"),
     "Layout line 2: bad value for OnCreate: expected the name of a handler."},
    {"a control character", Wrap("\x01\n"), "Layout line 2: the layout is not text."},
    {"empty text", "", "Layout line 1: the layout holds no object."},
    {"another form class", "object Form1: TForm2\nend\n", "Layout line 1: the layout is of class TForm2, not TFaultForm."},
    {"a NUL byte", Wrap(std::string("  Caption = 'a\0b'\n", 18)), "Layout line 2: the layout is not text."},
    {"a byte that is no UTF-8", Wrap("  Caption = '\xff'\n"), "Layout line 2: the layout is not text."},
    {"a cut UTF-8 sequence", "object Form1: TFaultForm\n  Caption = '\xc5", "Layout line 2: the layout is not text."},
    {"an overlong UTF-8 form", Wrap("  Caption = '\xc0\xaf'\n"), "Layout line 2: the layout is not text."},
};

class StoredLayoutFaults : public ::testing::TestWithParam<Case> {};

// A broken layout escapes the entry while the form is created: the last-resort box names the line,
// the process ends with 1, and nothing is left running.
TEST_P(StoredLayoutFaults, EndTheProgramWithTheApplicationErrorBoxNamingTheLine) {
  const Case& c = GetParam();
  // Must be set before RunApplication, which calls Entry.
  g_layout = c.layout;
  FakeBackend backend;
  ManualClock clock;
  const int code = RunApplication(backend, clock, "/usr/bin/satovi", Entry);
  EXPECT_EQ(code, 1);
  // An ASSERT, because the next lines index the first box.
  ASSERT_EQ(backend.fatal_boxes.size(), 1u);
  EXPECT_EQ(backend.fatal_boxes[0].title, "Application Error");
  EXPECT_EQ(backend.fatal_boxes[0].text, c.message);
  EXPECT_TRUE(backend.boxes.empty());
  EXPECT_EQ(backend.loops_run, 0);
  // The global is null again, so the next case in this process starts afresh.
  EXPECT_EQ(Application, nullptr);
}

// Test names may hold only letters, digits and underscores, so other characters are replaced:
// "missing '='" becomes missing____. Fault names must still differ after that, as GoogleTest
// refuses duplicates.
INSTANTIATE_TEST_SUITE_P(EveryKind, StoredLayoutFaults, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.fault)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// Long and deep inputs end in an error too, never in a crash: deep nesting is refused before it
// costs stack, and a line of any length is read in one pass.
TEST(StoredLayoutFaults, DeepNestingAndLongLinesAreRefusedCleanly) {
  // Each added line opens an object inside the one before and none is closed, so the nesting would
  // reach 100001 with the form.
  std::string deep = "object Form1: TFaultForm\n";
  for (int i = 0; i < 100000; ++i) deep += "object A: TLabel\n";
  EXPECT_THROW(ParseStoredLayout(deep), ELayoutError);
  const std::string long_line = "object Form1: TFaultForm\n  Caption = '" + std::string(1 << 20, 'x') + "\nend\n";
  try {
    ParseStoredLayout(long_line);
    ADD_FAILURE() << "a string without its closing quote was accepted";
  } catch (const ELayoutError& error) {
    EXPECT_EQ(error.Line(), 2);
  }
}

}  // namespace
