#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/Timer.h"
#include "support/FakeBackend.h"

namespace {

TEST(ApplicationTest, ErrorTextEndsInAFullStopWhenItsLastCharacterSortsAboveOne) {
  struct Row {
    const char* message;
    const char* text;
  };
  const Row rows[] = {
      {"Not enough timers available", "Not enough timers available."},
      {"Done.", "Done."},
      {"", ""},
      {"Why?", "Why?."},   // '?' sorts above '.'
      {"Stop!", "Stop!"},  // '!' sorts below it
      {"a,", "a,"},
      {"a-", "a-"},
      {"a/", "a/."},
      {"(0)", "(0)"},     // so does ')'
      {"0", "0."},
      {"line 3 ", "line 3 "},
      {"\xc4\x8d", "\xc4\x8d."},  // bytes above 0x7f sort above the full stop
  };
  for (const Row& row : rows) EXPECT_EQ(TApplication::ErrorText(row.message), row.text) << row.message;
}

TEST(ApplicationTest, TitleIsTheFileNameUpToItsFirstFullStopWithTheRestInLowerCase) {
  struct Row {
    const char* path;
    const char* title;
  };
  const Row rows[] = {
      {"/usr/bin/satovi", "satovi"},
      {"/opt/SATOVI.EXE", "Satovi"},
      {"/home/x/MyProg.tar.gz", "Myprog"},
      {"/some.dir/prog", "prog"},
      {"relative/Prog", "Prog"},
      {"Prog", "Prog"},
      {"/tmp/.hidden", ""},
      {"/usr/bin/x", "x"},
      {"/usr/bin/\xc4\x8c" "AS", "\xc4\x8c" "as"},  // only ASCII letters change case
  };
  for (const Row& row : rows) EXPECT_EQ(TApplication::TitleFromPath(row.path), row.title) << row.path;
}

// A handler that raises one error of each kind on its first three ticks, then none.
struct Thrower : TObject {
  int calls = 0;
  void OnTimer(TObject*) {
    ++calls;
    if (calls == 1) throw std::runtime_error("first");
    if (calls == 2) throw std::bad_alloc();
    if (calls == 3) throw 42;
  }
};

TEST(ApplicationTest, ErrorsEscapingAHandlerAreShownUnderTheTitleAndTheTimerGoesOn) {
  FakeApp app(TimerService::kDefaultCapacity, "/opt/x/Satovi.bin");
  Thrower thrower;
  TComponent owner(nullptr);
  TTimer timer(&owner);
  timer.SetInterval(100);
  timer.SetOnTimer(TNotifyEvent::Bind<&Thrower::OnTimer>(&thrower));
  app.Run(400);
  EXPECT_EQ(thrower.calls, 4);
  ASSERT_EQ(app.backend.boxes.size(), 3u);
  for (const auto& box : app.backend.boxes) EXPECT_EQ(box.title, "Satovi");
  EXPECT_EQ(app.backend.boxes[0].text, "first.");
  EXPECT_EQ(app.backend.boxes[1].text, "Out of memory.");
  EXPECT_EQ(app.backend.boxes[2].text, "Unknown error.");
  EXPECT_TRUE(timer.Running());
}

TEST(ApplicationTest, AnErrorThatNoBoxCanShowGoesToStandardErrorAndTheNextOneTriesABoxAgain) {
  FakeApp app(TimerService::kDefaultCapacity, "/opt/x/Satovi.bin");
  Thrower thrower;
  TComponent owner(nullptr);
  TTimer timer(&owner);
  timer.SetInterval(100);
  timer.SetOnTimer(TNotifyEvent::Bind<&Thrower::OnTimer>(&thrower));
  app.backend.boxes_to_refuse = 2;
  testing::internal::CaptureStderr();
  app.Run(300);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(thrower.calls, 3);
  EXPECT_EQ(written,
            "Satovi: first. (no error box could be shown)\n"
            "Satovi: Out of memory. (no error box could be shown)\n");
  ASSERT_EQ(app.backend.boxes.size(), 1u);
  EXPECT_EQ(app.backend.boxes[0].text, "Unknown error.");
  EXPECT_TRUE(timer.Running());
}

TEST(ApplicationTest, NoHandlerRunsAfterTerminate) {
  FakeApp app;
  struct Closer : TObject {
    int calls = 0;
    void OnTimer(TObject*) {
      ++calls;
      Application->Terminate();
    }
  } closer;
  TComponent owner(nullptr);
  std::vector<std::unique_ptr<TTimer>> timers;
  for (int i = 0; i < 3; ++i) {
    timers.push_back(std::make_unique<TTimer>(&owner));
    timers.back()->SetInterval(100);
    timers.back()->SetOnTimer(TNotifyEvent::Bind<&Closer::OnTimer>(&closer));
  }
  app.clock.Set(Millis(1000));  // all three are due
  EXPECT_FALSE(app.application.DispatchTicks(Millis(1'000'000)));
  EXPECT_EQ(closer.calls, 1);
  EXPECT_FALSE(app.application.DispatchTicks(Millis(1'000'000)));
  EXPECT_EQ(closer.calls, 1);
  EXPECT_EQ(app.backend.quits, 1);
  app.application.Terminate();
  EXPECT_EQ(app.backend.quits, 1);
}

// A form class whose stored layout names a class that does not exist.
const TFormClass kBrokenClass{"TBroken", "object Broken: TBroken\n  object Thing1: TThing\n  end\nend\n", {}, {}};
const TFormClass kPlainClass{"TPlain", "object Plain: TPlain\n  Caption = 'Plain'\nend\n", {}, {}};

class TBroken : public TForm {
 public:
  explicit TBroken(TComponent* owner) : TForm(owner, kBrokenClass) {}
};
class TPlain : public TForm {
 public:
  explicit TPlain(TComponent* owner) : TForm(owner, kPlainClass) {}
};
TBroken* Broken = nullptr;
TPlain* Plain = nullptr;

TEST(RunApplicationTest, AnErrorEscapingTheEntryShowsTheLastResortBoxAndEndsWithOne) {
  struct Row {
    void (*entry)();
    const char* text;
  };
  const Row rows[] = {
      {[] { Application->CreateForm(Broken); }, "Layout line 2: unknown class TThing."},
      {[] { throw std::runtime_error("Nothing works"); }, "Nothing works."},
      {[] { throw 1; }, "Unknown error."},
  };
  for (const Row& row : rows) {
    FakeBackend backend;
    ManualClock clock;
    EXPECT_EQ(RunApplication(backend, clock, "/usr/bin/satovi", row.entry), 1);
    ASSERT_EQ(backend.fatal_boxes.size(), 1u);
    EXPECT_EQ(backend.fatal_boxes[0].title, "Application Error");
    EXPECT_EQ(backend.fatal_boxes[0].text, row.text);
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_EQ(Application, nullptr);
  }
  // Where not even that box can be made, the error goes to standard error and the code is still 1.
  for (const Row& row : rows) {
    FakeBackend backend;
    backend.refuse_fatal_box = true;
    ManualClock clock;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunApplication(backend, clock, "/usr/bin/satovi", row.entry), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Application Error: ") + row.text + "\n");
    EXPECT_EQ(Application, nullptr);
  }
}

TEST(RunApplicationTest, AnEntryThatRunsToItsEndGivesZero) {
  FakeBackend backend;
  ManualClock clock;
  const auto entry = [] {
    Application->Initialize();
    Application->CreateForm(Plain);
    Application->Run();
    EXPECT_EQ(Application->MainForm(), Plain);
    EXPECT_EQ(Plain->Caption(), "Plain");
    EXPECT_TRUE(static_cast<FakeBackend::Window*>(Plain->Window())->shown);
  };
  EXPECT_EQ(RunApplication(backend, clock, "/usr/bin/satovi", entry), 0);
  EXPECT_EQ(backend.loops_run, 1);
  EXPECT_TRUE(backend.fatal_boxes.empty());
}

// The classes that need the application object say so when there is none, rather than reading
// through a null pointer.
TEST(ApplicationDeathTest, ClassesThatNeedTheApplicationNameThemselvesWhenThereIsNone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_EQ(Application, nullptr);
  EXPECT_DEATH(TPlain(nullptr), "TForm needs the application object");
  EXPECT_DEATH(TLabel(nullptr).SetCaption("x"), "TLabel needs the application object");
  EXPECT_DEATH(TTimer(nullptr).SetInterval(5), "TTimer needs the application object");
}

}  // namespace
