#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/application/Backend.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "support/FakeBackend.h"

namespace {

const TFormClass kPlainForm{"TForm", "", {}, {}};

// A form that writes down every part of it that its controls mark for repainting.
class MarkingForm : public TForm {
 public:
  explicit MarkingForm(TComponent* owner) : TForm(owner, kPlainForm) {}
  void InvalidateRect(const TRect& rect) override {
    marked.push_back(rect);
    TForm::InvalidateRect(rect);
  }
  std::vector<TRect> marked;
};

// The repaint contract of a windowless control: a change of its place, its visibility or its
// caption marks on its parent what it covered before and what it covers now, and a change that
// changes nothing marks nothing. The fake backend measures 7 pixels a character and 13 high, so the
// label "12" at (10, 20) covers {10, 20, 24, 33}.
TEST(ControlTest, ChangesMarkTheOldAndNewBoundsOnTheParent) {
  enum class Start { Shown, Hidden, Unparented, FixedSize };
  struct Row {
    const char* change;
    Start start;
    void (*act)(TLabel& label, MarkingForm& form);
    std::vector<TRect> marked;  // distinct rectangles, in the order first marked
  };
  constexpr TRect kBefore{10, 20, 24, 33};
  const Row rows[] = {
      {"move", Start::Shown, [](TLabel& l, MarkingForm&) { l.SetLeft(30); }, {kBefore, {30, 20, 44, 33}}},
      {"move to the same place", Start::Shown, [](TLabel& l, MarkingForm&) { l.SetBounds(10, 20, 14, 13); }, {}},
      {"move while hidden", Start::Hidden, [](TLabel& l, MarkingForm&) { l.SetTop(50); }, {}},
      {"hide", Start::Shown, [](TLabel& l, MarkingForm&) { l.SetVisible(false); }, {kBefore}},
      {"show", Start::Hidden, [](TLabel& l, MarkingForm&) { l.SetVisible(true); }, {kBefore}},
      {"caption wider", Start::Shown, [](TLabel& l, MarkingForm&) { l.SetCaption("123"); }, {kBefore, {10, 20, 31, 33}}},
      {"caption narrower", Start::Shown, [](TLabel& l, MarkingForm&) { l.SetCaption("1"); }, {kBefore, {10, 20, 17, 33}}},
      {"caption same width", Start::Shown, [](TLabel& l, MarkingForm&) { l.SetCaption("34"); }, {kBefore}},
      {"caption unchanged", Start::Shown, [](TLabel& l, MarkingForm&) { l.SetCaption("12"); }, {}},
      {"caption wider without AutoSize", Start::FixedSize, [](TLabel& l, MarkingForm&) { l.SetCaption("123"); }, {kBefore}},
      {"caption while hidden", Start::Hidden, [](TLabel& l, MarkingForm&) { l.SetCaption("123"); }, {}},
      {"parent set", Start::Unparented, [](TLabel& l, MarkingForm& f) { l.SetParent(&f); }, {kBefore}},
      {"parent cleared", Start::Shown, [](TLabel& l, MarkingForm&) { l.SetParent(nullptr); }, {kBefore}},
      {"freed", Start::Shown, [](TLabel& l, MarkingForm&) { delete &l; }, {kBefore}},
  };
  for (const Row& row : rows) {
    FakeApp app;
    auto* form = new MarkingForm(&app.application);
    auto* label = new TLabel(form);
    label->SetBounds(10, 20, 0, 0);
    label->SetCaption("12");
    if (row.start == Start::FixedSize) label->SetAutoSize(false);
    if (row.start != Start::Unparented) label->SetParent(form);
    if (row.start == Start::Hidden) label->SetVisible(false);
    ASSERT_EQ(label->BoundsRect(), kBefore) << row.change;
    form->marked.clear();

    row.act(*label, *form);

    std::vector<TRect> marked;
    for (const TRect& rect : form->marked) {
      if (std::find(marked.begin(), marked.end(), rect) == marked.end()) marked.push_back(rect);
    }
    EXPECT_EQ(marked, row.marked) << row.change;
  }
}

// What a backend keeps of a font to measure captions on every tick: numbers from the advances of
// their characters, each character asked for once, any other text whole, the line's height always.
TEST(FontMeasuresTest, NumbersByTheirCharactersEachAskedForOnceAndOtherTextWhole) {
  const FontMeasures measures(13);
  std::string asked;
  int whole_asked = 0;
  auto advance = [&](char c) {
    asked += c;
    return c == '1' ? 4 : 7;
  };
  auto whole = [&](std::string_view text) {
    ++whole_asked;
    return static_cast<std::int32_t>(text.size()) * 6;
  };
  const struct {
    const char* text;
    TSize extent;
    const char* asked_so_far;
    int whole_so_far;
  } rows[] = {
      {"", {0, 13}, "", 0},
      {"12", {11, 13}, "12", 0},
      {"-2112", {29, 13}, "12-", 0},
      {"2147483647", {67, 13}, "12-47836", 0},
      {"12a", {18, 13}, "12-47836", 1},  // a letter: the text is measured whole
      {"MojaLabela2", {66, 13}, "12-47836", 2},
      {"1 2", {18, 13}, "12-47836", 3},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(measures.Extent(row.text, advance, whole), row.extent) << row.text;
    EXPECT_EQ(asked, row.asked_so_far) << row.text;
    EXPECT_EQ(whole_asked, row.whole_so_far) << row.text;
  }
}

// A control that another owner keeps outlives the form it was drawn on: the form lets go of it on
// its way out, and it can join another form, whose list then holds it once.
TEST(ControlTest, AControlOwnedElsewhereOutlivesItsParentAndJoinsAnother) {
  FakeApp app;
  auto* first = new TForm(&app.application, kPlainForm);
  first->ChangeFont([](TFont& font) { font.height = -20; });
  auto* label = new TLabel(&app.application);
  label->SetParent(first);
  EXPECT_EQ(label->Font().height, -20);
  delete first;
  EXPECT_EQ(label->Parent(), nullptr);
  EXPECT_EQ(label->Font(), TFont{});

  auto* second = new TForm(&app.application, kPlainForm);
  label->SetCaption("12");
  label->SetParent(second);
  EXPECT_EQ(second->Controls(), std::vector<TControl*>{label});
  EXPECT_EQ(label->Width(), 14);
  delete label;
  EXPECT_TRUE(second->Controls().empty());
}

}  // namespace
