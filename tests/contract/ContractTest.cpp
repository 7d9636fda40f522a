// What every backend gives the layer, written once and run on each (BackendUnderTest.h): the
// window's place and size, painting and what a change repaints, the check box, ticks, boxes,
// density, the accessibility tree and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BackendUnderTest.h"
#include "app/Unit1.h"
#include "platform/application/ErrorStorm.h"
#include "platform/objects/Exceptions.h"
#include "platform/controls/Label.h"
#include "platform/objects/RunTime.h"
#include "support/Form1Probe.h"

namespace {

// Gives each test its own backend, application and Form1, made in that order and taken down in
// reverse. The tests reach the screen only through ut, so the same expectations hold whatever
// backend MakeBackendUnderTest returns.
class Contract : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from the same seed, so whatever draws on it repeats from run to run.
    RandSeed() = 0;
    ut = MakeBackendUnderTest();
    // Read before the form exists, so the time measured from here is never shorter than the time
    // its timers have had.
    created_at = ut->TheClock().Now();
    application = std::make_unique<TApplication>(ut->TheBackend(), ut->TheClock(), "/usr/bin/satovi");
    application->CreateForm(Form1);
  }
  void TearDown() override {
    // The application goes first, while the backend and clock it was given still exist. The global
    // Form1 is then cleared so that it does not dangle, and only after that can the backend be
    // asked whether a window is left.
    application.reset();
    Form1 = nullptr;
    ut->CheckNothingLeft();
  }

  // n ticks of Timer1, each followed by a tick of every spawned timer, as the loop delivers them.
  static void Tick(int n) {
    for (int i = 0; i < n; ++i) {
      Form1->Timer1Timer(Form1->Timer1);
      // Starts past the form's first three components. The count is read again on each pass, so a
      // timer added by the tick above gets its own tick in the same round; labels added meanwhile
      // fail the cast and are skipped.
      for (int c = 3; c < Form1->ComponentCount(); ++c) {
        if (auto* timer = dynamic_cast<TTimer*>(Form1->Components(c))) Form1->SpawnedTimerTimer(timer);
      }
    }
  }
  // Edges may coincide: a rectangle covers itself.
  static bool Covers(const TRect& outer, const TRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
  }

  // Declared before the application, so that it is destroyed after it even where TearDown did not
  // reset it.
  std::unique_ptr<BackendUnderTest> ut;
  Millis created_at{0};
  std::unique_ptr<TApplication> application;
};

TEST_F(Contract, TheWindowOpensAtItsStoredOuterBoundsAroundItsClientArea) {
  EXPECT_FALSE(ut->Shown(*Form1)) << "shown before Show";
  Form1->Show();
  EXPECT_TRUE(ut->Shown(*Form1));
  EXPECT_EQ(ut->Caption(*Form1), "Form1");
  const TRect outer = ut->OuterBounds(*Form1);
  EXPECT_EQ(outer.left, 532);
  EXPECT_EQ(outer.top, 374);
  EXPECT_EQ(outer.right - outer.left, 567);
  EXPECT_EQ(outer.bottom - outer.top, 375);
  const TSize client = ut->ClientSize(*Form1);
  // The frame's size is the system's choice, so no client size is fixed here: client and frame
  // together must make up the stored 567 by 375.
  const TSize frame = Form1->Window()->FrameSize();
  EXPECT_EQ(client.cx + frame.cx, 567);
  EXPECT_EQ(client.cy + frame.cy, 375);
  EXPECT_EQ(Form1->Width(), 567);
  EXPECT_EQ(Form1->Height(), 375);
}

TEST_F(Contract, PaintsOpaqueLabelsNewerOverOlderOnlyInThePartGivenAndNothingFarOutside) {
  const TRect all{0, 0, Form1->Width(), Form1->Height()};
  struct Row {
    const char* what;
    // A function, not a pointer to a label, so that a row's label is made only when its turn
    // comes.
    TControl* (*under)();
  };
  const Row rows[] = {
      {"over an older label", []() -> TControl* { return AddLabel("88888888", 100, 100); }},
      {"over Label1", []() -> TControl* { return Form1->Label1; }},
  };
  for (const Row& row : rows) {
    TControl* under = row.under();
    // One pixel to the right of the lower label, so that the ink of the two does not simply
    // coincide.
    TLabel* over = AddLabel("1", under->Left() + 1, under->Top());
    const TRect area = over->BoundsRect();
    // Three paints of the same area: both labels, the lower alone, the upper alone. If the upper
    // one is opaque and lies on top, the first must equal the third.
    const auto both = ut->Paint(*Form1, all).In(area);
    over->SetVisible(false);
    const auto under_alone = ut->Paint(*Form1, all).In(area);
    over->SetVisible(true);
    under->SetVisible(false);
    const auto over_alone = ut->Paint(*Form1, all).In(area);
    under->SetVisible(true);
    // The lower label has ink where the upper one lies, and none of it shows through.
    EXPECT_GT(Picture::Ink(under_alone), 0) << row.what;
    EXPECT_GT(Picture::Ink(over_alone), 0) << row.what;
    EXPECT_NE(under_alone, over_alone) << row.what;
    EXPECT_EQ(both, over_alone) << row.what;
  }
  // A part that cuts a label: painted there as in a full paint, and nothing outside it.
  TLabel* label = AddLabel("8888", 300, 150);
  const TRect bounds = label->BoundsRect();
  // Runs from the label's middle to 20 pixels past its right edge, and 5 above and below. For a
  // label from 300 to 332 that is 316 to 352, so the label's left half must stay unpainted.
  const TRect part{(bounds.left + bounds.right) / 2, bounds.top - 5, bounds.right + 20, bounds.bottom + 5};
  const Picture full = ut->Paint(*Form1, all);
  const Picture partial = ut->Paint(*Form1, part);
  EXPECT_EQ(partial.In(part), full.In(part));
  EXPECT_GT(Picture::Ink(partial.In(part)), 0);
  EXPECT_EQ(partial.At(bounds.left, bounds.top), Picture::kUnpainted);
  // A rectangle's right edge is exclusive, so this pixel is the first one outside the part.
  EXPECT_EQ(partial.At(part.right, part.top), Picture::kUnpainted);
  // Labels far outside the client area, where small forms put them, paint nothing anywhere.
  AddLabel("-1410233535", -1410233535, 870078619);
  // At this left, adding any positive width goes past the largest int.
  AddLabel("2147483647", 2147483647, 2147483647);
  // The smallest int, written as a difference because 2147483648 does not fit in an int.
  AddLabel("7", -2147483647 - 1, 10);
  EXPECT_EQ(ut->Paint(*Form1, all).pixels, full.pixels);
}

TEST_F(Contract, AChangeRepaintsWhereItLiesAndTheNextWithinAFrameWaitsForIt) {
  Form1->Show();
  // Until the first repaints are over, the last of them well before the change.
  for (int i = 0; i < 10; ++i) {
    // At most ten rounds. The loop ends at the first round that repainted nothing, which leaves at
    // least 200 ms without a repaint before the change.
    ut->LetTimePass(*Form1, 200);
    if (!ut->TakeRepainted(*Form1)) break;
  }
  Form1->Label1->SetCaption(String(Form1Status(1, 4)));
  Form1->Window()->Flush();
  // Read after the caption is set, since the new text may have changed the label's size.
  const TRect label = Form1->Label1->BoundsRect();
  const auto first = ut->TakeRepainted(*Form1);
  ASSERT_TRUE(first.has_value()) << "the change was not repainted";
  EXPECT_TRUE(Covers(*first, label));
  const TSize client = ut->ClientSize(*Form1);
  EXPECT_FALSE(Covers(*first, TRect{0, 0, client.cx, client.cy})) << "a label's change repainted the whole form";
  Form1->Label1->SetCaption(String(Form1Status(2, 5)));
  Form1->Window()->Flush();
  // TakeRepainted lets no time pass, so this change still falls in the frame of the first and must
  // be held back, not lost: it has to appear once time has passed.
  EXPECT_FALSE(ut->TakeRepainted(*Form1).has_value()) << "a second repaint within the frame";
  ut->LetTimePass(*Form1, 200);
  const auto held = ut->TakeRepainted(*Form1);
  ASSERT_TRUE(held.has_value()) << "the held change was never repainted";
  EXPECT_TRUE(Covers(*held, Form1->Label1->BoundsRect()));
}

TEST_F(Contract, AClickOnTheCheckBoxTogglesItAndTheWidgetShowsItsState) {
  Form1->Show();
  TCheckBox& box = *Form1->CheckBox1;
  // Left, top, right and bottom: the box is 97 by 17, so it ends at 113 and 337.
  EXPECT_EQ(ut->WidgetBounds(box), (TRect{16, 320, 16 + 97, 320 + 17}));
  EXPECT_EQ(ut->WidgetCaption(box), "CheckBox1");
  EXPECT_FALSE(ut->WidgetChecked(box));
  // Three clicks from the unchecked state leave the box checked, so the SetChecked(false) below is
  // a real change that the widget has to follow.
  for (bool expected : {true, false, true}) {
    ut->Click(box);
    EXPECT_EQ(box.Checked(), expected);
    EXPECT_EQ(ut->WidgetChecked(box), expected);
  }
  box.SetChecked(false);
  EXPECT_FALSE(ut->WidgetChecked(box));
}

// A windowed control of a kind that no backend has a widget for.
class TNoSuchWidget : public TWindowedControl {
 public:
  explicit TNoSuchWidget(TComponent* owner) : TWindowedControl(owner, "TNoSuchWidget") {}
};

TEST_F(Contract, AControlOfAKindTheBackendHasNoWidgetForIsAnErrorAndGetsNone) {
  Form1->Show();
  // Made without an owner, so the unique_ptr alone deletes it.
  auto control = std::make_unique<TNoSuchWidget>(nullptr);
  EXPECT_THROW(control->SetParent(Form1), EComponentError);
  EXPECT_EQ(control->Widget(), nullptr);
  // Undoes whatever link to the form the failed SetParent may have left, before the control is
  // deleted while the form lives on.
  control->SetParent(nullptr);
}

TEST_F(Contract, TimersTickInTheLoopNoSoonerThanDueAndTheMainFormsCloseEndsIt) {
  // The label's existence is not enough to stop at: while it still reads MojaLabela4, it has no
  // number for the checks below.
  ASSERT_TRUE(ut->RunUntil(*application, [] {
    const TLabel* label = TickLabel(*Form1, 4);
    return label != nullptr && label->Caption() != "MojaLabela4";
  })) << "the loop did not end";
  EXPECT_TRUE(application->Terminated());
  const std::int32_t timers = TForm1Probe::TimerCount(*Form1);
  EXPECT_GE(timers, 5);
  // Timer1 starts one more timer every 100 ms: any more than that came of ticks before their time.
  const auto elapsed = (ut->TheClock().Now() - created_at).count();
  // Whole hundreds only: after 350 ms the bound is 2 + 3 = 5 timers. A slow run raises the bound
  // along with the count, so only early ticks can break it.
  EXPECT_LE(timers, 2 + elapsed / 100) << elapsed << " ms";
  EXPECT_TRUE(std::string_view(Form1->Label1->Caption()).starts_with(kStatusPrefix));
  for (int tag = 2; tag <= 4; ++tag) {
    ASSERT_NE(TickLabel(*Form1, tag), nullptr) << tag;
    const std::string caption(TickLabel(*Form1, tag)->Caption());
    // Checked apart from the digits, because find_first_not_of returns npos for an empty caption
    // too.
    EXPECT_FALSE(caption.empty()) << tag;
    EXPECT_EQ(caption.find_first_not_of("0123456789"), std::string::npos) << caption;
  }
  EXPECT_EQ(TickLabel(*Form1, 2)->Left(), 0);
  EXPECT_EQ(TickLabel(*Form1, 2)->Top(), 8);
}

TEST_F(Contract, AnErrorShowsABoxWithTheProgramsTitleAndTheErrorsText) {
  Form1->Show();
  const auto box = ut->ShowAndAnswerBox(*application, EOutOfResources("Not enough timers available"));
  if (!box) GTEST_SKIP() << ut->Cannot("error boxes");
  EXPECT_EQ(box->title, "satovi");
  // The error's own text has no full stop; the box is expected to add one.
  EXPECT_EQ(box->text, "Not enough timers available.");
  EXPECT_FALSE(application->Terminated());
}

TEST_F(Contract, InAStormOfErrorsThoseBeyondTheBoundAreCountedIntoTheNewestBox) {
  Form1->Show();
  const std::size_t bound = ErrorStorm::kMaxOpen;
  // One error more than may be open at once, so exactly one finds no room for a box. Were the
  // bound 3, four errors would leave two plain boxes and one that ends in "(and 1 more)".
  const auto boxes = ut->StormOfBoxes(*application, EOutOfResources("Not enough timers available"),
                                      static_cast<int>(bound) + 1);
  if (!boxes) GTEST_SKIP() << ut->Cannot("storm of error boxes");
  ASSERT_EQ(boxes->size(), bound);
  std::size_t plain = 0;
  std::size_t counted = 0;
  for (const auto& box : *boxes) {
    EXPECT_EQ(box.title, "satovi");
    // Each comparison adds 0 or 1. The texts are compared whole, so a box counts as plain or
    // counted, never both.
    plain += box.text == "Not enough timers available.";
    counted += box.text == "Not enough timers available. (and 1 more)";
  }
  EXPECT_EQ(plain, bound - 1);
  EXPECT_EQ(counted, 1u);
  EXPECT_FALSE(application->Terminated());
}

// Rounded half away from zero, as the layer scales.
int Scaled(int value, int numerator, int denominator) {
  const std::int64_t product = std::int64_t{value} * numerator;
  const std::int64_t half = denominator / 2;
  // Division drops the fraction towards zero, so half the denominator is first added with the
  // product's sign. For -11 * 144 / 96 the product is -1584; less 48 it is -1632, which gives -17
  // for the exact -16.5.
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

TEST_F(Contract, MovedToAScreenOfAnotherDensityAndBackTheFormScalesByItsTextAndComesBack) {
  Form1->Show();
  const int dpi = ut->TheBackend().Metrics().ScreenPixelsPerInch();
  TextMetrics& metrics = ut->TheBackend().Metrics();
  const int font_height = Form1->Font().height;
  const int label_font_height = Form1->Label1->Font().height;
  const TRect check_box = Form1->CheckBox1->BoundsRect();
  const int text_height = metrics.TextExtent(Form1->Font(), "0").cy;
  // At 96 pixels per inch these are 192 and 144.
  for (const int to : {dpi * 2, dpi * 3 / 2}) {
    SCOPED_TRACE(to);
    if (!ut->MoveToDensity(*Form1, dpi, to)) GTEST_SKIP() << ut->Cannot("density change");
    EXPECT_EQ(Form1->Font().height, Scaled(font_height, to, dpi));
    const int scaled_text_height = metrics.TextExtent(Form1->Font(), "0").cy;
    EXPECT_GT(scaled_text_height, text_height);
    // The form's font follows the density, but its controls follow the measured height of the
    // text, which is in whole pixels. If the text grew from 13 to 20 at 144 instead of 96, a top
    // of 320 would become 492, not 480.
    EXPECT_EQ(Form1->CheckBox1->Top(), Scaled(check_box.top, scaled_text_height, text_height));
    EXPECT_EQ(Form1->Label1->Font().height, Scaled(label_font_height, scaled_text_height, text_height));
    EXPECT_EQ(ut->WidgetBounds(*Form1->CheckBox1), Form1->CheckBox1->BoundsRect());
    // Asserted, since the next density starts from this one. The values must then equal the
    // originals exactly: a rounding error left by each move would add up.
    ASSERT_TRUE(ut->MoveToDensity(*Form1, to, dpi));
    EXPECT_EQ(Form1->Font().height, font_height);
    EXPECT_EQ(Form1->Label1->Font().height, label_font_height);
    EXPECT_EQ(Form1->CheckBox1->BoundsRect(), check_box);
    EXPECT_EQ(ut->WidgetBounds(*Form1->CheckBox1), check_box);
  }
}

TEST_F(Contract, AReaderFindsTheFormItsCheckBoxThePanelOfNumbersAndTheStatusBar) {
  Form1->Show();
  // Calls the tick handlers directly, so the numbers expected below do not depend on how fast the
  // loop runs.
  Tick(4);  // the first four tick labels, made by the first ticks of timers 2 .. 5
  const auto tree = ut->AccessibleTree(*Form1);
  if (!tree) GTEST_SKIP() << ut->Cannot("accessibility tree");
  ASSERT_FALSE(tree->empty());
  EXPECT_EQ(tree->front(), (Accessible{"window", "Form1"}));
  // In the order each platform's readers expect; the roles and names are the same.
  std::vector<Accessible> children(tree->begin() + 1, tree->end());
  const Accessible system_check_box = ut->SystemCheckBox("CheckBox1");
  EXPECT_EQ(system_check_box.name, "CheckBox1");
  std::vector<Accessible> expected{system_check_box,
                                   {"panel", "Labels: 4 numbers, all 5"},
                                   {"status bar", Form1Status(4, 9)}};
  // Both lists are sorted by role, then name, so that the comparison ignores the platform's order
  // but still catches a missing, extra or repeated child.
  std::sort(children.begin(), children.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(children, expected) << "however many labels there are, three children";
}

// A second form beside the program's.
const TFormClass kOtherClass{"TOther", "object Other: TOther\n  Caption = 'Other'\n  Left = 40\n  Top = 40\n  Width = 200\n  Height = 100\nend\n", {}, {}};
class TOther : public TForm {
 public:
  explicit TOther(TComponent* owner) : TForm(owner, kOtherClass) {}
};

TEST_F(Contract, ClosingASecondFormHidesItAndTheProgramGoesOnUntilTheMainFormCloses) {
  TOther* other = nullptr;
  application->CreateForm(other);
  Form1->Show();
  other->Show();
  ASSERT_TRUE(ut->Shown(*other));
  ut->UserCloses(*other);
  EXPECT_FALSE(other->Visible());
  EXPECT_FALSE(ut->Shown(*other));
  EXPECT_FALSE(application->Terminated());
  EXPECT_TRUE(ut->Shown(*Form1));
  // Closing only hid the form: the same object can be shown again.
  other->Show();
  EXPECT_TRUE(ut->Shown(*other));
  const std::int32_t timers = TForm1Probe::TimerCount(*Form1);
  // Waits for at least three more timers than after the second form was closed, which shows that
  // ticks still arrive. RunUntil then closes the main form, and that is what terminates the
  // program.
  ASSERT_TRUE(ut->RunUntil(*application, [&] { return TForm1Probe::TimerCount(*Form1) > timers + 2; }))
      << "the loop did not end";
  EXPECT_TRUE(application->Terminated());
}

}  // namespace
