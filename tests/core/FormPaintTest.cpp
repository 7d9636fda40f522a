// How a form paints its window, on the fake backend: what it paints and in which order, what a
// change hands to the window to repaint, and how soon.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "support/FakeBackend.h"

namespace {

using std::chrono::milliseconds;
using Calls = std::vector<std::string>;

const TFormClass kPlainForm{"TForm", "", {}, {}};

// A form with, in the order they joined it: "old" at 10,20, a check box over it, "new" at 12,20
// (over "old"), "own" at 100,50 in a font of its own, a hidden label at 200,50 and "last" at
// 300,100. Text is 7 pixels a character and 13 high.
struct PaintedForm {
  PaintedForm() : form(new TForm(&app.application, kPlainForm)), window(app.backend.last_window) {
    Add("old", 10, 20);
    auto* box = new TCheckBox(form);
    box->SetBounds(10, 20, 97, 17);
    box->SetParent(form);
    Add("new", 12, 20);
    Add("own", 100, 50)->ChangeFont([](TFont& font) { font.height = -20; });
    Add("hidden", 200, 50)->SetVisible(false);
    Add("last", 300, 100);
  }
  TLabel* Add(const char* caption, int left, int top) {
    auto* label = new TLabel(form);
    label->SetCaption(caption);
    label->SetBounds(left, top, 0, 0);
    label->SetParent(form);
    return label;
  }
  Calls Paint(const TRect& bounds, std::vector<TRect> clip = {}) {
    FakeBackend::Surface surface;
    form->PaintWindow(surface, bounds, clip);
    return surface.calls;
  }

  FakeApp app;
  TForm* form;
  FakeBackend::Window* window;
};

TEST(FormPaint, TheFormsColourThenTheShownWindowlessControlsThatMeetTheClipOlderUnderNewer) {
  struct Row {
    const char* what;
    TRect bounds;
    std::vector<TRect> clip;
    Calls calls;
  };
  const Row rows[] = {
      {"the whole client area", {0, 0, 567, 375}, {},
       {"fill 0,0-567,375 BtnFace", "font -11", "text 10,20 \"old\" in 10,20-31,33 on BtnFace",
        "text 12,20 \"new\" in 12,20-33,33 on BtnFace", "font -20", "text 100,50 \"own\" in 100,50-121,63 on BtnFace",
        "font -11", "text 300,100 \"last\" in 300,100-328,113 on BtnFace"}},
      {"a part that cuts the newer label only", {32, 0, 200, 40}, {},
       {"fill 32,0-200,40 BtnFace", "font -11", "text 12,20 \"new\" in 12,20-33,33 on BtnFace"}},
      {"two parts: a label between them is left out", {0, 0, 400, 120}, {{0, 0, 20, 30}, {290, 90, 400, 120}},
       {"fill 0,0-400,120 BtnFace", "font -11", "text 10,20 \"old\" in 10,20-31,33 on BtnFace",
        "text 12,20 \"new\" in 12,20-33,33 on BtnFace", "text 300,100 \"last\" in 300,100-328,113 on BtnFace"}},
      {"a part edge to edge with a label, which is not painted", {33, 33, 100, 50}, {},
       {"fill 33,33-100,50 BtnFace"}},
      {"nothing", {50, 50, 50, 60}, {}, {}},
  };
  PaintedForm painted;
  for (const Row& row : rows) EXPECT_EQ(painted.Paint(row.bounds, row.clip), row.calls) << row.what;

  // Labels are painted on the form's colour, whatever it is.
  painted.form->SetColor(clWhite);
  EXPECT_EQ(painted.Paint({300, 100, 301, 101}),
            (Calls{"fill 300,100-301,101 #16777215", "font -11", "text 300,100 \"last\" in 300,100-328,113 on #16777215"}));
}

TEST(FormPaint, AFlushHandsTheRectangleAroundWhatChangedToTheWindowOnce) {
  struct Row {
    const char* change;
    void (*act)(PaintedForm& f);
    std::vector<std::optional<TRect>> repaints;
  };
  const Row rows[] = {
      {"nothing", [](PaintedForm&) {}, {}},
      {"a caption, wider", [](PaintedForm& f) { f.form->Controls()[0]->SetCaption("older"); }, {TRect{10, 20, 45, 33}}},
      {"a caption, unchanged", [](PaintedForm& f) { f.form->Controls()[0]->SetCaption("old"); }, {}},
      {"two captions far apart",
       [](PaintedForm& f) {
         f.form->Controls()[0]->SetCaption("1");
         f.form->Controls()[5]->SetCaption("2");
       },
       {TRect{10, 20, 328, 113}}},
      {"a hidden label's caption", [](PaintedForm& f) { f.form->Controls()[4]->SetCaption("x"); }, {}},
      {"the check box's caption", [](PaintedForm& f) { f.form->Controls()[1]->SetCaption("x"); }, {}},
      {"a move", [](PaintedForm& f) { f.form->Controls()[5]->SetLeft(310); }, {TRect{300, 100, 338, 113}}},
      {"the form's colour", [](PaintedForm& f) { f.form->SetColor(clWhite); }, {std::nullopt}},
      {"the form's font, and a caption", [](PaintedForm& f) {
         f.form->ChangeFont([](TFont& font) { font.height = -12; });
         f.form->Controls()[0]->SetCaption("1");
       }, {std::nullopt}},
  };
  for (const Row& row : rows) {
    PaintedForm painted;
    painted.form->FlushRepaint();
    painted.window->repaints.clear();
    painted.window->flush_after.reset();

    row.act(painted);
    // One flush asked for at once, however many changes; a flush hands them over and clears them.
    EXPECT_EQ(painted.window->flush_after, row.repaints.empty() ? std::nullopt : std::optional(milliseconds(0)))
        << row.change;
    painted.form->FlushRepaint();
    painted.form->FlushRepaint();
    EXPECT_EQ(painted.window->repaints, row.repaints) << row.change;
  }
}

// A repaint starts no sooner than 33 ms after the end of the last, nor sooner than 19 times what that
// one cost: the processor time of the painting thread, or the wall time where that is less.
TEST(FormPaint, ARepaintWaitsForTheFrameAndForNineteenTimesTheLastOnesCost) {
  struct Row {
    const char* what;
    milliseconds wall, work;  // of the last repaint
    milliseconds since;       // from its end to the flush
    std::optional<milliseconds> wait;  // none: handed over at once
  };
  const Row rows[] = {
      {"within the frame", milliseconds(2), milliseconds(1), milliseconds(10), milliseconds(24)},
      {"a frame after a cheap repaint", milliseconds(2), milliseconds(1), milliseconds(33), std::nullopt},
      {"a frame after a repaint that worked 10 ms", milliseconds(12), milliseconds(10), milliseconds(33), milliseconds(158)},
      {"190 ms after it", milliseconds(12), milliseconds(10), milliseconds(190), std::nullopt},
      {"a frame after a repaint that waited 150 ms and worked 1", milliseconds(150), milliseconds(1), milliseconds(33),
       std::nullopt},
      {"a repaint counted as a whole scheduler step of 16 ms that took 2", milliseconds(2), milliseconds(16),
       milliseconds(38), std::nullopt},
  };
  for (const Row& row : rows) {
    PaintedForm painted;
    FakeBackend& backend = painted.app.backend;
    auto caption = [&, n = 0]() mutable { painted.form->Controls()[0]->SetCaption(std::to_string(n++)); };
    // The first flush is never held back.
    caption();
    painted.form->FlushRepaint();
    ASSERT_EQ(painted.window->repaints.size(), 1u) << row.what;

    painted.form->BeginRepaint();
    backend.steady_time += row.wall;
    backend.thread_time += row.work;
    painted.form->EndRepaint();
    backend.steady_time += row.since;
    painted.window->flush_after.reset();
    caption();
    painted.form->FlushRepaint();
    if (!row.wait) {
      EXPECT_EQ(painted.window->repaints.size(), 2u) << row.what;
      continue;
    }
    EXPECT_EQ(painted.window->repaints.size(), 1u) << row.what;
    EXPECT_EQ(painted.window->flush_after, row.wait) << row.what;
    // Further changes meanwhile ask for nothing more; the flush when the wait is over hands them over.
    painted.window->flush_after.reset();
    caption();
    EXPECT_EQ(painted.window->flush_after, std::nullopt) << row.what;
    backend.steady_time += *row.wait;
    painted.form->FlushRepaint();
    EXPECT_EQ(painted.window->repaints.size(), 2u) << row.what;
  }
}

}  // namespace
