#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "platform/accessibility/FormAccessibility.h"
#include "platform/objects/PartPools.h"
#include "platform/objects/RunTime.h"
#include "support/FakeBackend.h"
#include "support/Form1Probe.h"

namespace {

class Form1Test : public ::testing::Test {
 protected:
  explicit Form1Test(std::size_t capacity = TimerService::kDefaultCapacity) : app(capacity) {}
  void SetUp() override {
    RandSeed() = 0;
    app.application.CreateForm(Form1);
  }
  void TearDown() override { Form1 = nullptr; }

  // Runs until Timer1 has ticked n times in all, with every spawned timer due by then.
  void RunTicks(int n) { app.Run(100 * n - app.clock.Now().count()); }
  static std::int32_t TimerCount() { return TForm1Probe::TimerCount(*Form1); }
  static TLabel* TickLabel(std::int32_t tag) { return ::TickLabel(*Form1, tag); }
  static TTimer* NewestTimer() {
    for (int i = Form1->ComponentCount() - 1; i >= 0; --i) {
      if (auto* timer = dynamic_cast<TTimer*>(Form1->Components(i))) return timer;
    }
    return nullptr;
  }
  static int CountOf(auto pick) {
    int count = 0;
    for (int i = 0; i < Form1->ComponentCount(); ++i) count += pick(Form1->Components(i)) ? 1 : 0;
    return count;
  }
  static int LabelCount() {
    return CountOf([](TComponent* c) { return std::string_view(c->Name()).starts_with("MojaLabela"); });
  }

  FakeApp app;
};

TEST_F(Form1Test, StartsFromItsStoredLayout) {
  EXPECT_EQ(TimerCount(), 1);
  ASSERT_EQ(Form1->ComponentCount(), 3);
  EXPECT_EQ(Form1->Components(0), Form1->Label1);
  EXPECT_EQ(Form1->Components(1), Form1->CheckBox1);
  EXPECT_EQ(Form1->Components(2), Form1->Timer1);
  EXPECT_EQ(Form1->Caption(), "Form1");
  EXPECT_EQ(app.backend.last_window->caption, "Form1");
  EXPECT_EQ(app.backend.last_window->bounds, (TRect{532, 374, 532 + 567, 374 + 375}));
  EXPECT_EQ(Form1->Label1->Caption(), kStatusPrefix);
  EXPECT_TRUE(Form1->Label1->Font().style.bold);
  EXPECT_EQ(Form1->Label1->Left(), 152);
  EXPECT_EQ(Form1->Label1->Top(), 320);
  // Sized to its stored caption once loaded, not left at the stored 140 x 13.
  EXPECT_EQ(Form1->Label1->Width(), 7 * 24);
  EXPECT_EQ(Form1->Label1->Height(), 13);
  EXPECT_EQ(Form1->CheckBox1->Caption(), "CheckBox1");
  EXPECT_FALSE(Form1->CheckBox1->Checked());
  EXPECT_EQ(Form1->Timer1->Interval(), 100u);
  EXPECT_TRUE(Form1->Timer1->Running());
  EXPECT_EQ(app.application.MainForm(), Form1);
}

// At another screen density, or with a font of another text height standing in, the form's font
// follows the density, and Label1, CheckBox1 and the form's client area are scaled by the text
// height of that font over the stored 13; the form keeps its place, and its outer size is the scaled
// client area plus the frame. The text heights are those of the form's font on a real screen; the
// frames those of openbox (1, 1, 20, 5) and icewm (4, 4, 24, 4), and none; and metacity's at 192
// dpi (0, 0, 41, 0), whose title bar grows with the density. With no font found, whose boxes
// measure 11, the stored sizes stay.
TEST(Form1DensityTest, ScalesTheStoredControlsAndTheClientAreaByTheTextHeight) {
  struct Row {
    int dpi, text_height;
    TSize frame;
    int form_font;
    TRect label1;
    int label1_font;
    TRect check_box1;
    TSize outer;
    bool font_found = true;
  };
  const Row rows[] = {
      {96, 13, {2, 25}, -11, {152, 320, 152 + 7 * 24, 320 + 13}, -11, {16, 320, 16 + 97, 320 + 17}, {567, 375}},
      {96, 13, {0, 0}, -11, {152, 320, 152 + 7 * 24, 320 + 13}, -11, {16, 320, 16 + 97, 320 + 17}, {567, 375}},
      // At 120 dpi the client areas 565 x 350, 567 x 375 and 559 x 347 become 695 x 431 (695.4 x 430.8),
      // 698 x 462 (697.8 x 461.5) and 688 x 427 (688.0 x 427.1).
      {120, 16, {2, 25}, -14, {187, 394, 187 + 7 * 24, 394 + 16}, -14, {20, 394, 20 + 119, 394 + 21}, {697, 456}},
      {120, 16, {0, 0}, -14, {187, 394, 187 + 7 * 24, 394 + 16}, -14, {20, 394, 20 + 119, 394 + 21}, {698, 462}},
      {120, 16, {8, 28}, -14, {187, 394, 187 + 7 * 24, 394 + 16}, -14, {20, 394, 20 + 119, 394 + 21}, {696, 455}},
      {144, 20, {2, 25}, -17, {234, 492, 234 + 7 * 24, 492 + 20}, -17, {25, 492, 25 + 149, 492 + 26}, {871, 563}},
      {192, 25, {2, 25}, -22, {292, 615, 292 + 7 * 24, 615 + 25}, -21, {31, 615, 31 + 187, 615 + 33}, {1089, 698}},
      {192, 25, {8, 28}, -22, {292, 615, 292 + 7 * 24, 615 + 25}, -21, {31, 615, 31 + 187, 615 + 33}, {1083, 695}},
      // Of the stored 375 the frame leaves 334, less than CheckBox1's bottom, 337: the client area
      // holds it with the margin it has under the frame at 96 dpi, 41 * 13 / 25 = 21, so 375 - 21 -
      // 337 = 17, and (337 + 17) * 25 / 13 = 681 (680.8), not the 642 that would cut it off.
      {192, 25, {0, 41}, -22, {292, 615, 292 + 7 * 24, 615 + 25}, -21, {31, 615, 31 + 187, 615 + 33}, {1090, 722}},
      // Another font of another text height at 96 dpi: the form's font stays, the rest scales.
      {96, 16, {2, 25}, -11, {187, 394, 187 + 7 * 24, 394 + 16}, -14, {20, 394, 20 + 119, 394 + 21}, {697, 456}},
      {96, 11, {2, 25}, -11, {152, 320, 152 + 7 * 24, 320 + 11}, -11, {16, 320, 16 + 97, 320 + 17}, {567, 375}, false},
  };
  for (const Row& row : rows) {
    const std::string at = std::to_string(row.dpi) + " dpi, text height " + std::to_string(row.text_height) +
                           ", frame " + std::to_string(row.frame.cx) + "x" + std::to_string(row.frame.cy) +
                           (row.font_found ? "" : ", no font");
    FakeApp app;
    app.backend.metrics.pixels_per_inch = row.dpi;
    app.backend.metrics.line_height = row.text_height;
    app.backend.metrics.font_found = row.font_found;
    app.backend.frame = row.frame;
    RandSeed() = 0;
    app.application.CreateForm(Form1);
    EXPECT_EQ(Form1->Font().height, row.form_font) << at;
    EXPECT_EQ(Form1->Label1->BoundsRect(), row.label1) << at;
    EXPECT_EQ(Form1->Label1->Font().height, row.label1_font) << at;
    EXPECT_EQ(Form1->CheckBox1->BoundsRect(), row.check_box1) << at;
    EXPECT_EQ(Form1->CheckBox1->Font().height, row.form_font) << at;
    EXPECT_EQ(Form1->Left(), 532) << at;
    EXPECT_EQ(Form1->Top(), 374) << at;
    EXPECT_EQ((TSize{Form1->Width(), Form1->Height()}), row.outer) << at;
    EXPECT_EQ(app.backend.last_window->bounds, (TRect{532, 374, 532 + row.outer.cx, 374 + row.outer.cy})) << at;
    // Both controls lie inside the client area.
    const TSize client{row.outer.cx - row.frame.cx, row.outer.cy - row.frame.cy};
    for (const TRect& bounds : {row.label1, row.check_box1}) {
      EXPECT_LE(bounds.right, client.cx) << at;
      EXPECT_LE(bounds.bottom, client.cy) << at;
    }
    // Tick labels draw their places from the outer size: on a form that is not scaled the second
    // one lies at the second draw of the untouched generator with the bounds Width - 50 and
    // Height - 100; on a scaled one nearer the corner, in the same proportion of a smaller range.
    app.Run(300);
    ASSERT_NE(TickLabel(*Form1, 3), nullptr) << at;
    std::uint32_t state = 0;
    auto draw = [&state](std::int32_t bound) {
      state = state * 134775813u + 1u;
      return static_cast<std::int32_t>((std::uint64_t{static_cast<std::uint32_t>(bound)} * state) >> 32);
    };
    draw(row.outer.cx - 50);
    draw(row.outer.cy - 100);
    const std::int32_t left = draw(row.outer.cx - 50);
    const std::int32_t top = draw(row.outer.cy - 100);
    const bool scaled = row.font_found && row.text_height != 13;
    if (scaled) {
      EXPECT_LT(TickLabel(*Form1, 3)->Left(), left) << at;
      EXPECT_LT(TickLabel(*Form1, 3)->Top(), top) << at;
    } else {
      EXPECT_EQ(TickLabel(*Form1, 3)->Left(), left) << at;
      EXPECT_EQ(TickLabel(*Form1, 3)->Top(), top) << at;
    }
    // The farthest place the generator can draw keeps a label above the row of Label1 and
    // CheckBox1 and inside the client area at every density, as at the stored one.
    auto* farthest = new TLabel(Form1);
    farthest->SetCaption("12345");
    farthest->SetLeft(Form1->Width() - 51);
    farthest->SetTop(Form1->Height() - 101);
    farthest->SetParent(Form1);
    EXPECT_LE(farthest->BoundsRect().bottom, row.label1.top) << at;
    EXPECT_LE(farthest->BoundsRect().right, client.cx) << at;
    Form1 = nullptr;
  }
}

// The density is the window's, the screen's at its stored place, where it knows one: the system's
// may be another (a second monitor, or a scale changed without signing out). Moved to a screen of
// another density and back, the form follows by the same rule, both ways, and comes back to its
// sizes; the client area it asks for beforehand is the one the controls are scaled for.
TEST(Form1DensityTest, TheWindowsDensityRulesAndAChangeScalesBothWays) {
  // The text heights of the form's font on a real screen, by font height.
  const std::map<int, int> text_heights{{-11, 13}, {-17, 20}, {-21, 25}, {-22, 25}};
  {
    FakeApp app;
    app.backend.metrics.pixels_per_inch = 96;
    app.backend.window_pixels_per_inch = 144;
    app.backend.metrics.line_height_of_font = text_heights;
    app.application.CreateForm(Form1);
    EXPECT_EQ(Form1->Font().height, -17);
    EXPECT_EQ(Form1->CheckBox1->BoundsRect(), (TRect{25, 492, 25 + 149, 492 + 26}));
    Form1 = nullptr;
  }
  FakeApp app;
  app.backend.metrics.line_height_of_font = text_heights;
  app.application.CreateForm(Form1);
  const TRect check_box = Form1->CheckBox1->BoundsRect();
  const std::pair<int, int> label{Form1->Label1->Left(), Form1->Label1->Top()};
  // 559 x 348 by 25 / 13: 1075 x 669 (1075.0 x 669.2).
  EXPECT_EQ(Form1->ClientSizeAtDensity({559, 348}, 96, 192), (TSize{1075, 669}));
  Form1->ChangeDensity(96, 192);
  EXPECT_EQ(Form1->Font().height, -22);
  EXPECT_EQ(Form1->Label1->Font().height, -21);
  EXPECT_EQ(Form1->CheckBox1->BoundsRect(), (TRect{31, 615, 31 + 187, 615 + 33}));
  EXPECT_EQ(Form1->ClientSizeAtDensity({1075, 669}, 192, 96), (TSize{559, 348}));
  {
    // The window takes the size asked for, in a frame of that density; a label placed after the
    // change at the farthest place the generator draws stays above the row of Label1 and CheckBox1.
    Form1->WindowBoundsChanged(Form1->Left(), Form1->Top(), 1075 + 16, 669 + 62);
    auto* farthest = new TLabel(Form1);
    farthest->SetCaption("12345");
    farthest->SetLeft(Form1->Width() - 51);
    farthest->SetTop(Form1->Height() - 101);
    farthest->SetParent(Form1);
    EXPECT_LE(farthest->BoundsRect().bottom, Form1->Label1->Top());
    EXPECT_LE(farthest->BoundsRect().right, 1075);
    farthest->SetVisible(false);
  }
  Form1->ChangeDensity(192, 96);
  EXPECT_EQ(Form1->Font().height, -11);
  EXPECT_EQ(Form1->Label1->Font().height, -11);
  EXPECT_EQ(Form1->CheckBox1->BoundsRect(), check_box);
  EXPECT_EQ((std::pair<int, int>{Form1->Label1->Left(), Form1->Label1->Top()}), label);
  // The same density changes nothing.
  Form1->ChangeDensity(96, 96);
  EXPECT_EQ(Form1->CheckBox1->BoundsRect(), check_box);
  EXPECT_EQ(Form1->ClientSizeAtDensity({559, 348}, 96, 96), (TSize{559, 348}));
  Form1 = nullptr;
}

TEST_F(Form1Test, EachTickOfTimer1WritesTheCountsAndSpawnsTheNextTag) {
  // After tick n: the status line shows n timers and the components as the tick found them, and the
  // newest timer carries n + 1. Labels come one tick after their timer.
  struct Row {
    int ticks;
    int status_components;  // as the tick found them
    int components;
    int labels;
  };
  const Row rows[] = {
      {1, 3, 4, 0},
      {2, 4, 6, 1},
      {3, 6, 8, 2},
      {4, 8, 10, 3},
      {10, 20, 22, 9},
      {50, 100, 102, 49},
  };
  for (const Row& row : rows) {
    RunTicks(row.ticks);
    EXPECT_EQ(Form1->Label1->Caption(), Form1Status(row.ticks, row.status_components)) << row.ticks;
    EXPECT_EQ(TimerCount(), row.ticks + 1);
    EXPECT_EQ(Form1->ComponentCount(), row.components) << row.ticks;
    EXPECT_EQ(LabelCount(), row.labels) << row.ticks;
    EXPECT_EQ(app.application.Timers().RunningCount(), static_cast<std::size_t>(row.ticks + 1));
    TTimer* newest = NewestTimer();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->Tag(), row.ticks + 1);
    EXPECT_EQ(newest->Name(), "");
    EXPECT_EQ(newest->Interval(), 100u);
    EXPECT_TRUE(newest->Enabled());
    EXPECT_TRUE(newest->Running());
    // Every label shows the counter as of its timer's last tick, not its tag.
    for (int tag = 2; tag <= row.labels + 1; ++tag) {
      ASSERT_NE(TickLabel(tag), nullptr) << tag;
      EXPECT_EQ(TickLabel(tag)->Caption(), IntToStr(row.ticks + 1)) << tag;
      EXPECT_TRUE(TickLabel(tag)->Visible());
      EXPECT_EQ(TickLabel(tag)->Parent(), Form1);
    }
  }
  EXPECT_TRUE(app.backend.boxes.empty());
}

TEST_F(Form1Test, ComponentsJoinInTheOrderOfCreation) {
  RunTicks(4);
  std::vector<std::string> joined;
  for (int i = 0; i < Form1->ComponentCount(); ++i) {
    TComponent* c = Form1->Components(i);
    joined.push_back(std::string(c->Name().empty() ? "timer " + IntToStr(c->Tag()) : c->Name()));
  }
  EXPECT_EQ(joined, (std::vector<std::string>{"Label1", "CheckBox1", "Timer1", "timer 2", "timer 3", "MojaLabela2",
                                              "timer 4", "MojaLabela3", "timer 5", "MojaLabela4"}));
}

TEST_F(Form1Test, TheFirstFourLabelsLandWhereTheUntouchedGeneratorPutsThem) {
  RunTicks(5);
  const TRect expected[] = {{0, 8}, {445, 55}, {141, 184}, {164, 44}};
  for (int i = 0; i < 4; ++i) {
    TLabel* label = TickLabel(i + 2);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Left(), expected[i].left) << label->Name();
    EXPECT_EQ(label->Top(), expected[i].top) << label->Name();
    // Sized to its caption in the form's font (7 pixels a character on the fake backend).
    EXPECT_EQ(label->Width(), 7 * static_cast<int>(label->Caption().size()));
    EXPECT_EQ(label->Height(), 13);
    EXPECT_EQ(label->Font(), Form1->Font());
  }
}

TEST_F(Form1Test, TheCheckBoxPausesTheLabelsButNotTimer1) {
  RunTicks(3);  // MojaLabela2 and MojaLabela3 exist and show 4
  Form1->CheckBox1->Click();
  ASSERT_TRUE(Form1->CheckBox1->Checked());
  RunTicks(8);
  EXPECT_EQ(TimerCount(), 9);
  EXPECT_EQ(Form1->Label1->Caption(), Form1Status(8, 3 + 7 + 2));
  EXPECT_EQ(LabelCount(), 2);
  EXPECT_EQ(TickLabel(2)->Caption(), "4");
  EXPECT_EQ(TickLabel(3)->Caption(), "4");

  // Unchecked, every timer without a label makes one, placed with the form's size at that moment.
  Form1->WindowBoundsChanged(532, 374, 567, 100);
  Form1->CheckBox1->Click();
  RunTicks(9);
  EXPECT_EQ(LabelCount(), 8);
  for (int tag = 2; tag <= 9; ++tag) EXPECT_EQ(TickLabel(tag)->Caption(), "10") << tag;
  // Labels made before the resize stay where they were; the new ones draw with a zero bound.
  EXPECT_EQ(TickLabel(3)->Top(), 55);
  for (int tag = 4; tag <= 9; ++tag) EXPECT_EQ(TickLabel(tag)->Top(), 0) << tag;
}

TEST(Form1PlacementTest, LabelsOnAFormOfOneHundredPixelsOrLessUseTheBoundAsIs) {
  struct Row {
    std::int32_t width, height;
    std::int32_t lefts[3], tops[3];
  };
  const Row rows[] = {
      {567, 100, {0, 445, 141}, {0, 0, 0}},
      {567, 99, {0, 445, 141}, {134775813, 870078619, -1410233535}},  // the bound -1 taken unsigned
      {50, 375, {0, 0, 0}, {8, 55, 184}},
      {567, 375, {0, 445, 141}, {8, 55, 184}},
  };
  for (const Row& row : rows) {
    FakeApp app;
    RandSeed() = 0;
    app.application.CreateForm(Form1);
    Form1->WindowBoundsChanged(532, 374, row.width, row.height);
    app.Run(400);
    for (int i = 0; i < 3; ++i) {
      TLabel* label = TickLabel(*Form1, i + 2);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->Left(), row.lefts[i]) << row.width << "x" << row.height << " " << label->Name();
      EXPECT_EQ(label->Top(), row.tops[i]) << row.width << "x" << row.height << " " << label->Name();
      EXPECT_TRUE(label->Visible());
    }
    // A label far outside the client area is still counted and updated.
    app.Run(100);
    ASSERT_NE(TickLabel(*Form1, 2), nullptr);
    EXPECT_EQ(TickLabel(*Form1, 2)->Caption(), "6");
    Form1 = nullptr;
  }
}

// A refused timer and the storm of them that follows: tests/faults/RefusedTimerTest.cpp.
TEST(Form1ErrorBoxTest, TheBoxIsTitledWithTheApplicationsTitle) {
  FakeApp app(1, "/opt/prog/SATOVI.EXE");
  app.application.CreateForm(Form1);
  app.Run(100);
  ASSERT_EQ(app.backend.boxes.size(), 1u);
  EXPECT_EQ(app.backend.boxes[0].title, "Satovi");
  EXPECT_EQ(app.backend.boxes[0].text, "Not enough timers available.");
  Form1 = nullptr;
}

TEST(Form1ShutdownTest, ControlsGoFirstThenTimersNewestFirstEachStoppedBeforeItGoes) {
  std::vector<std::pair<std::string, std::size_t>> log;
  struct Tracer : TComponent {
    Tracer(TComponent* owner, std::string what, std::vector<std::pair<std::string, std::size_t>>& log)
        : TComponent(owner), what_(std::move(what)), log_(log) {}
    // Runs while its owner is being destroyed, after the owner's own destructor body.
    ~Tracer() override { log_.emplace_back(what_, Application->Timers().RunningCount()); }
    std::string what_;
    std::vector<std::pair<std::string, std::size_t>>& log_;
  };
  {
    auto app = std::make_unique<FakeApp>();
    app->application.CreateForm(Form1);
    app->Run(300);  // timers 2, 3, 4; labels 2, 3
    for (int i = 0; i < Form1->ComponentCount(); ++i) {
      TComponent* c = Form1->Components(i);
      new Tracer(c, std::string(c->Name().empty() ? "timer " + IntToStr(c->Tag()) : c->Name()), log);
    }
    ASSERT_EQ(app->application.Timers().RunningCount(), 4u);
    app.reset();
    Form1 = nullptr;
  }
  ASSERT_EQ(log.size(), 8u);
  std::vector<std::string> controls;
  for (int i = 0; i < 4; ++i) {
    controls.push_back(log[i].first);
    EXPECT_EQ(log[i].second, 4u) << log[i].first << " went after a timer";
  }
  std::sort(controls.begin(), controls.end());
  EXPECT_EQ(controls, (std::vector<std::string>{"CheckBox1", "Label1", "MojaLabela2", "MojaLabela3"}));
  const std::vector<std::pair<std::string, std::size_t>> timers(log.begin() + 4, log.end());
  EXPECT_EQ(timers, (std::vector<std::pair<std::string, std::size_t>>{
                        {"timer 4", 3}, {"timer 3", 2}, {"timer 2", 1}, {"Timer1", 0}}));
}

TEST(Form1ShutdownTest, ThousandsOfTimersAndLabelsGoWithTheForm) {
  // Components and their field parts come from pools, which the sanitizer's leak check cannot see
  // into, so the pools' own counts tell whether the form gave every part back.
  const std::size_t objects_before = component_objects::LiveCount(), fields_before = component_fields::LiveCount();
  {
    FakeApp app;
    RandSeed() = 0;
    app.application.CreateForm(Form1);
    Form1->CheckBox1->Click();  // keeps the run cheap: no label scans while the timers pile up
    app.Run(300'000);
    Form1->CheckBox1->Click();
    app.Run(100);
    EXPECT_EQ(Form1->ComponentCount(), 3 + 3001 + 3000);
    EXPECT_EQ(app.application.Timers().RunningCount(), 3002u);
    // Closing the main form ends the program; that no handler runs after it is ApplicationTest's.
    Form1->Close();
    EXPECT_TRUE(app.application.Terminated());
    EXPECT_EQ(app.backend.quits, 1);
    Form1 = nullptr;
  }  // the application frees the form
  EXPECT_EQ(component_objects::LiveCount(), objects_before);
  EXPECT_EQ(component_fields::LiveCount(), fields_before);
}

}  // namespace

// What TForm1 tells a screen reader: which control is the status line, what the check box is
// for, the language of its texts, and the panel of labels as one object that says how many there
// are and what they show, each label naming its clock.
// Sets an environment variable, or with null removes it.
void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value != nullptr ? value : "");
#else
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

// The user's locale for a reader's words, for as long as it lives.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* locale) {
    if (const char* before = std::getenv("LC_ALL")) before_ = before;
    SetEnvironment("LC_ALL", locale);
  }
  ~ScopedLocale() { SetEnvironment("LC_ALL", before_ ? before_->c_str() : nullptr); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  std::optional<std::string> before_;
};

TEST_F(Form1Test, TellsAReaderWhatItsLabelsShowAndWhatEachIsFor) {
  const ScopedLocale english("C");
  const FormAccessibility& said = FormAccessibility::Of(*Form1);
  EXPECT_EQ(said.RoleOf(*Form1->Label1), AccessibleRole::StatusBar);
  EXPECT_EQ(said.language, "sr-Latn");
  EXPECT_EQ(said.DescriptionOf(*Form1, *Form1->CheckBox1),
            "While ticked, the numbers stand still and no new ones appear; the status line goes on.");
  EXPECT_EQ(said.DescriptionOf(*Form1, *Form1->Label1), "");
  EXPECT_EQ(said.GroupName(*Form1), "Labels: no numbers yet");

  RunTicks(2);
  EXPECT_EQ(said.GroupName(*Form1), "Labels: 1 number, 3");
  RunTicks(3);
  EXPECT_EQ(said.GroupName(*Form1), "Labels: 2 numbers, all 4");
  EXPECT_EQ(said.RoleOf(*TickLabel(2)), AccessibleRole::Text);
  EXPECT_TRUE(said.InRunTimeGroup(*Form1, *TickLabel(2)));
  EXPECT_EQ(said.DescriptionOf(*Form1, *TickLabel(3)), "Clock 3: how many clocks there were at its last tick.");
  Form1->CheckBox1->Click();
  EXPECT_EQ(said.GroupName(*Form1), "Labels: 2 numbers, all 4, standing still");
  Form1->CheckBox1->Click();

  // Captions set by hand, so that the values differ: most shown first, ties by caption, and past
  // three values the two shown most and the rest together.
  RunTicks(8);
  ASSERT_EQ(LabelCount(), 7);
  struct Row {
    std::vector<const char*> captions;  // of MojaLabela2 ..
    const char* name;
  };
  const Row rows[] = {
      {{"7", "4", "9", "9", "9", "9", "9"}, "Labels: 7 numbers: 5 at 9, 1 at 4, 1 at 7"},
      {{"9", "9", "9", "8", "8", "7", "6"}, "Labels: 7 numbers: 3 at 9, 2 at 8, 2 at 2 other values"},
  };
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < row.captions.size(); ++i) TickLabel(static_cast<std::int32_t>(2 + i))->SetCaption(row.captions[i]);
    EXPECT_EQ(said.GroupName(*Form1), row.name);
  }
}

// The words added for a reader come in the language of the user's locale where the program has
// them (English, Serbian in Latin script, Croatian, Bosnian), with its grouping of thousands and
// the forms its nouns take after a number; English for any other locale. The program's own texts
// and their language stay as they are.
TEST_F(Form1Test, AReadersWordsAreInTheLanguageOfTheLocale) {
  struct Row {
    const char* locale;
    const char* language;
    const char* name;  // the panel's, at 6,042 labels that all show 6044
    const char* box;  // the start of the check box's description
    const char* clock;  // MojaLabela3's description
  };
  const Row rows[] = {
      {"C", "en", "Labels: 6,042 numbers, all 6044", "While ticked", "Clock 3: how many clocks there were at its last tick."},
      {"en_GB.UTF-8", "en", "Labels: 6,042 numbers, all 6044", "While ticked", "Clock 3: how many"},
      {"sr_RS.UTF-8@latin", "sr-Latn", "Labele: 6.042 broja, svi pokazuju 6044", "Dok je označeno, brojevi miruju",
       "Sat 3: koliko je satova bilo pri njegovom poslednjem otkucaju."},
      {"sr_RS.UTF-8", "sr-Latn", "Labele: 6.042 broja, svi pokazuju 6044", "Dok je označeno", "Sat 3: koliko"},
      {"hr_HR.UTF-8", "hr", "Oznake: 6.042 broja, svi pokazuju 6044", "Dok je označeno, brojevi miruju",
       "Sat 3: koliko je satova bilo pri njegovu posljednjem otkucaju."},
      {"bs_BA.UTF-8", "bs", "Labele: 6.042 broja, svi pokazuju 6044", "Dok je označeno", "Sat 3: koliko"},
      {"de_DE.UTF-8", "en", "Labels: 6,042 numbers, all 6044", "While ticked", "Clock 3: how many"},
      {"sr-Latn-RS", "sr-Latn", "Labele: 6.042 broja, svi pokazuju 6044", "Dok je označeno", "Sat 3: koliko"},
      {"hr-HR", "hr", "Oznake: 6.042 broja, svi pokazuju 6044", "Dok je označeno", "Sat 3: koliko"},
  };
  RunTicks(3);
  ASSERT_NE(TickLabel(3), nullptr);
  const FormAccessibility& said = FormAccessibility::Of(*Form1);
  const CaptionCount all[] = {{"6044", 6042}};
  for (const Row& row : rows) {
    const ScopedLocale locale(row.locale);
    const ReaderWords words = said.Words();
    EXPECT_EQ(words.language, row.language) << row.locale;
    EXPECT_EQ(std::string(words.run_time_group) + ": " + said.summarize_group(*Form1, 6042, std::span<const CaptionCount>(all), words), row.name) << row.locale;
    EXPECT_EQ(said.DescriptionOf(*Form1, *Form1->CheckBox1).rfind(row.box, 0), 0u) << row.locale;
    EXPECT_EQ(said.DescriptionOf(*Form1, *TickLabel(3)).rfind(row.clock, 0), 0u) << row.locale;
    EXPECT_EQ(said.GroupDescription().empty(), false) << row.locale;
    EXPECT_EQ(said.language, "sr-Latn") << "the program's own texts";
  }

  // The forms a noun takes after a number, and the summary of several values.
  const ScopedLocale serbian("sr_RS.UTF-8@latin");
  const ReaderWords words = said.Words();
  struct Count {
    std::size_t n;
    const char* said;
  };
  for (const Count& count : {Count{1, "1 broj, 6044"}, Count{2, "2 broja, svi pokazuju 6044"},
                             Count{5, "5 brojeva, svi pokazuju 6044"}, Count{12, "12 brojeva, svi pokazuju 6044"},
                             Count{21, "21 broj, svi pokazuju 6044"}, Count{1004, "1.004 broja, svi pokazuju 6044"}}) {
    const CaptionCount one[] = {{"6044", count.n}};
    EXPECT_EQ(said.summarize_group(*Form1, count.n, std::span<const CaptionCount>(one), words), count.said);
  }
  const CaptionCount several[] = {{"9", 3}, {"8", 2}, {"7", 1}, {"6", 1}};
  EXPECT_EQ(said.summarize_group(*Form1, 7, std::span<const CaptionCount>(several), words),
            "7 brojeva: 3 pokazuje 9, 2 pokazuje 8, 2 pokazuje 2 druge vrednosti");
}
