// The forms the program has, and the calls into the layer that every backend makes the same way:
// the slice of ticks with the flush after it, the sleep before the next, a click and a close request
// run as handlers are.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/controls/CheckBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/WindowedControl.h"
#include "platform/timers/Timer.h"
#include "support/FakeBackend.h"

namespace {

const TFormClass kMainClass{"TMain", "object Main: TMain\n  Caption = 'Main'\nend\n", {}, {}};
const TFormClass kOtherClass{"TOther", "object Other: TOther\n  Caption = 'Other'\nend\n", {}, {}};

class TMain : public TForm {
 public:
  explicit TMain(TComponent* owner) : TForm(owner, kMainClass) {}
};
class TOther : public TForm {
 public:
  explicit TOther(TComponent* owner) : TForm(owner, kOtherClass) {}
};

FakeBackend::Window& WindowOf(const TForm& form) { return *static_cast<FakeBackend::Window*>(form.Window()); }

struct TwoForms : ::testing::Test {
  TwoForms() {
    app.application.CreateForm(main);
    app.application.CreateForm(other);
    main->Show();
    other->Show();
  }
  FakeApp app;
  TMain* main = nullptr;
  TOther* other = nullptr;
};

TEST_F(TwoForms, ClosingAnotherFormHidesItAndClosingTheMainFormEndsTheProgram) {
  ASSERT_EQ(app.application.MainForm(), main);
  EXPECT_EQ(app.application.Forms(), (std::vector<TForm*>{main, other}));
  EXPECT_TRUE(other->Visible());
  EXPECT_TRUE(WindowOf(*other).shown);

  other->CloseRequested();  // as the window's close box asks it
  EXPECT_FALSE(other->Visible());
  EXPECT_FALSE(WindowOf(*other).shown);
  EXPECT_FALSE(app.application.Terminated());
  EXPECT_TRUE(main->Visible());

  other->Show();  // a closed form that is not the main one comes back
  EXPECT_TRUE(other->Visible());
  EXPECT_TRUE(WindowOf(*other).shown);

  main->CloseRequested();
  EXPECT_TRUE(app.application.Terminated());
  EXPECT_EQ(app.backend.quits, 1);
}

TEST_F(TwoForms, AFormIsHiddenUntilShownAndAFreedFormLeavesTheList) {
  auto* third = new TOther(nullptr);  // a form of no owner counts too
  EXPECT_EQ(app.application.Forms().back(), third);
  EXPECT_FALSE(third->Visible());
  EXPECT_FALSE(WindowOf(*third).shown);
  delete third;
  EXPECT_EQ(app.application.Forms(), (std::vector<TForm*>{main, other}));
  delete main;
  EXPECT_EQ(app.application.MainForm(), nullptr);
  EXPECT_EQ(app.application.Forms(), (std::vector<TForm*>{other}));
}

// A handler that takes the given time of the clock each time it runs.
struct Busy : TObject {
  Busy(ManualClock& clock, Millis step) : clock(clock), step(step) {}
  ManualClock& clock;
  Millis step;
  int ticks = 0;
  void OnTimer(TObject*) {
    ++ticks;
    clock.Set(clock.Now() + step);
  }
};

TEST_F(TwoForms, ASliceRunsTheDueTicksForItsLengthThenFlushesEveryForm) {
  Busy busy(app.clock, Millis(3));
  std::vector<std::unique_ptr<TTimer>> timers;
  for (int i = 0; i < 5; ++i) {
    timers.push_back(std::make_unique<TTimer>(main));
    timers.back()->SetInterval(100);
    timers.back()->SetOnTimer(TNotifyEvent::Bind<&Busy::OnTimer>(&busy));
  }
  struct Row {
    std::int64_t at;  // the clock when the slice starts
    int ticks;        // the handlers run by the end of the slice
    bool more;        // more due at once
  };
  // Each handler takes 3 ms of an 8 ms slice: three run, then two, then none is due until 200.
  const Row rows[] = {{100, 3, true}, {-1, 5, false}, {150, 5, false}};
  int flushes = 0;
  for (const Row& row : rows) {
    if (row.at >= 0) app.clock.Set(Millis(row.at));
    EXPECT_EQ(app.application.RunTickSlice(), row.more) << row.at;
    EXPECT_EQ(busy.ticks, row.ticks) << row.at;
    ++flushes;
    EXPECT_EQ(WindowOf(*main).flushes, flushes);
    EXPECT_EQ(WindowOf(*other).flushes, flushes);  // a form other than the main one too
  }
}

// Timers started microseconds apart on either side of a millisecond step are due a step apart:
// the slice that wakes for the first takes the second along, and one wakes for nothing early.
TEST_F(TwoForms, ASliceTakesAlongTheTicksDueShortlyAfterItsFirstAndNoneEarlyOnItsOwn) {
  Busy busy(app.clock, Millis(0));
  std::vector<std::unique_ptr<TTimer>> timers;
  for (std::int64_t start : {0, 1, 6}) {
    app.clock.Set(Millis(start));
    timers.push_back(std::make_unique<TTimer>(main));
    timers.back()->SetInterval(100);
    timers.back()->SetOnTimer(TNotifyEvent::Bind<&Busy::OnTimer>(&busy));
  }
  app.clock.Set(Millis(99));
  EXPECT_FALSE(app.application.RunTickSlice());
  EXPECT_EQ(busy.ticks, 0);
  app.clock.Set(Millis(100));
  EXPECT_FALSE(app.application.RunTickSlice());
  EXPECT_EQ(busy.ticks, 2);  // due at 100 and 101; the one due at 106 is beyond the allowance
  EXPECT_EQ(app.application.NextTickDelay(), Millis(6));
  app.clock.Set(Millis(106));
  EXPECT_FALSE(app.application.RunTickSlice());
  EXPECT_EQ(busy.ticks, 3);
  // Late by 99 ms, each ticks once and is due again a step later: the allowance counts from the
  // tick the slice woke for (200), not from now, so none ticks twice at once.
  app.clock.Set(Millis(299));
  EXPECT_FALSE(app.application.RunTickSlice());
  EXPECT_EQ(busy.ticks, 6);
  EXPECT_EQ(app.application.NextTickDelay(), Millis(1));
}

TEST_F(TwoForms, TheSleepBeforeTheNextSliceLastsUntilTheNextDueTick) {
  EXPECT_EQ(app.application.NextTickDelay(), std::nullopt);  // no timer: for ever
  Busy busy(app.clock, Millis(0));
  const auto timer_made = std::make_unique<TTimer>(main);
  TTimer& timer = *timer_made;
  timer.SetInterval(100);
  timer.SetOnTimer(TNotifyEvent::Bind<&Busy::OnTimer>(&busy));
  struct Row {
    std::int64_t now;
    std::int64_t delay;
  };
  const Row rows[] = {{0, 100}, {60, 40}, {100, 0}, {250, 0}};  // late: at once, never negative
  for (const Row& row : rows) {
    app.clock.Set(Millis(row.now));
    EXPECT_EQ(app.application.NextTickDelay(), Millis(row.delay)) << row.now;
  }
  timer.SetEnabled(false);
  EXPECT_EQ(app.application.NextTickDelay(), std::nullopt);
}

TEST_F(TwoForms, NothingRunsOrFlushesOnceTerminated) {
  Busy busy(app.clock, Millis(0));
  const auto timer_made = std::make_unique<TTimer>(main);
  TTimer& timer = *timer_made;
  timer.SetInterval(100);
  timer.SetOnTimer(TNotifyEvent::Bind<&Busy::OnTimer>(&busy));
  app.clock.Set(Millis(100));
  app.application.Terminate();
  EXPECT_FALSE(app.application.RunTickSlice());
  EXPECT_EQ(busy.ticks, 0);
  EXPECT_EQ(WindowOf(*main).flushes, 0);
}

// A windowed control of a kind the layer does not know: what every such control gets from its base.
class TTestSwitch : public TWindowedControl {
 public:
  explicit TTestSwitch(TComponent* owner) : TWindowedControl(owner, "TTestSwitch") {}
  void ShowOwnState() override { ++own_states; }
  int own_states = 0;
};

TEST_F(TwoForms, AWindowedControlGetsAWidgetOfItsKindInItsParentsWindowThatShowsWhatItHolds) {
  app.backend.widget_kinds.push_back("TTestSwitch");
  auto* control = new TTestSwitch(main);
  control->SetCaption("Switch");
  control->SetBounds(10, 20, 30, 40);
  EXPECT_EQ(control->Widget(), nullptr);  // no parent, no window
  EXPECT_EQ(app.backend.last_widget, nullptr);

  control->SetParent(main);
  FakeBackend::Widget* widget = app.backend.last_widget;
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(control->Widget(), widget);
  EXPECT_EQ(widget->kind, "TTestSwitch");
  EXPECT_EQ(widget->control, control);
  EXPECT_EQ(widget->parent, main->Window());
  EXPECT_EQ(widget->bounds, FakeBackend::Bounds(10, 20, 30, 40));
  EXPECT_EQ(widget->caption, "Switch");
  EXPECT_TRUE(widget->visible);
  EXPECT_EQ(control->own_states, 1);

  control->SetCaption("Other");
  control->SetBounds(1, 2, 3, 4);
  control->SetVisible(false);
  EXPECT_EQ(widget->caption, "Other");
  EXPECT_EQ(widget->bounds, FakeBackend::Bounds(1, 2, 3, 4));
  EXPECT_FALSE(widget->visible);

  control->SetParent(other);  // a new widget in the other form's window, with all the control holds
  widget = app.backend.last_widget;
  EXPECT_EQ(widget->parent, other->Window());
  EXPECT_EQ(widget->caption, "Other");
  EXPECT_EQ(widget->bounds, FakeBackend::Bounds(1, 2, 3, 4));
  EXPECT_FALSE(widget->visible);
  EXPECT_EQ(control->own_states, 2);

  control->SetParent(nullptr);
  EXPECT_EQ(control->Widget(), nullptr);
}

// What the user does reaches the layer through calls that run as handlers: an error escaping one is
// shown in a box, as a tick's is, and goes no further into the backend that called.
TEST_F(TwoForms, AClickRunsAsAHandlerAndAnErrorEscapingAnyHandlerIsShown) {
  auto* check_box = new TCheckBox(main);
  check_box->SetParent(main);
  check_box->Clicked(true);
  EXPECT_TRUE(check_box->Checked());
  EXPECT_TRUE(app.backend.last_widget->checked);

  struct Row {
    void (*handler)();
    const char* text;
  };
  const Row rows[] = {
      {[] { throw std::runtime_error("Click failed"); }, "Click failed."},
      {[] { throw std::bad_alloc(); }, "Out of memory."},
      {[] { throw 7; }, "Unknown error."},
  };
  for (const Row& row : rows) {
    RunHandler(row.handler);
    ASSERT_FALSE(app.backend.boxes.empty());
    EXPECT_EQ(app.backend.boxes.back().text, row.text);
  }
  EXPECT_EQ(app.backend.boxes.size(), 3u);
  EXPECT_FALSE(app.application.Terminated());
}

}  // namespace
