#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/objects/Exceptions.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/timers/Timer.h"
#include "support/FakeBackend.h"

namespace {

TEST(ApplicationTest, ErrorTextEndsInAFullStopWhenItsLastCharacterSortsAboveOne) {
  struct Row {
    const char* message;
    const char* text;
  };
  // The rows "a-", "Done." and "a/" pin the limit from both sides: '-' is 0x2d, the full stop 0x2e
  // and '/' 0x2f, so '/' is the first character that gets a stop added. An empty text has no last
  // character and stays empty.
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

// The same file name gives the same title on every platform: the layer lowers it by Unicode's full
// rule, whatever the system's own lowering does (one UTF-16 unit at a time on Windows).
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
      {"", ""},
      {"\xc4\x8c" "AS.EXE", "\xc4\x8c" "as"},                 // ČAS: the first letter as it is
      {"K\xc3\x96LN.EXE", "K\xc3\xb6ln"},                     // KÖLN
      {"\xc4\xb0ZM\xc4\xb0R.EXE", "\xc4\xb0zmi\xcc\x87r"},  // İZMİR: İ lowers to i and a dot above
      {"STRA\xe1\xba\x9e" "E", "Stra\xc3\x9f" "e"},          // STRAẞE: capital sharp s
      {"\xce\x9f\xce\x94\xce\x9f\xce\xa3.EXE", "\xce\x9f\xce\xb4\xce\xbf\xcf\x82"},  // ΟΔΟΣ: final sigma
      {"\xce\xa3\xce\xa3\xce\xa3", "\xce\xa3\xcf\x83\xcf\x82"},  // ΣΣΣ: σ inside the word, ς at its end
      {"\xd0\x9c\xd0\x9e\xd0\xa1\xd0\x9a\xd0\x92\xd0\x90", "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0"},  // МОСКВА
      {"\xc7\x84" "ABC", "\xc7\x84" "abc"},                  // Ǆ, a first letter of two, kept
      {"A\xf0\x90\x90\x80", "A\xf0\x90\x90\xa8"},        // a letter beyond 16 bits (Deseret)
      {"A\xff" "B", "A\xff" "b"},                              // a byte of no UTF-8 kept as it is
      {"\xff" "AB", "\xff" "ab"},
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
    // Not derived from std::exception, so it carries no message to show.
    if (calls == 3) throw 42;
  }
};

TEST(ApplicationTest, ErrorsEscapingAHandlerAreShownUnderTheTitleAndTheTimerGoesOn) {
  FakeApp app(TimerService::kDefaultCapacity, "/opt/x/Satovi.bin");
  Thrower thrower;
  const auto owner_made = std::make_unique<TComponent>(nullptr);
  TComponent& owner = *owner_made;
  const auto timer_made = std::make_unique<TTimer>(&owner);
  TTimer& timer = *timer_made;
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
  const auto owner_made = std::make_unique<TComponent>(nullptr);
  TComponent& owner = *owner_made;
  const auto timer_made = std::make_unique<TTimer>(&owner);
  TTimer& timer = *timer_made;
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
  const auto owner_made = std::make_unique<TComponent>(nullptr);
  TComponent& owner = *owner_made;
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
// The entries are passed as plain function pointers, so their lambdas cannot capture; the forms
// are reached through these globals instead.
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
  // The line on standard error comes first, box or no box; where not even the box can be made, the
  // code is still 1.
  for (const bool refuse_box : {false, true}) {
    for (const Row& row : rows) {
      FakeBackend backend;
      backend.refuse_fatal_box = refuse_box;
      ManualClock clock;
      testing::internal::CaptureStderr();
      EXPECT_EQ(RunApplication(backend, clock, "/usr/bin/satovi", row.entry), 1);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Application Error: ") + row.text + "\n");
      EXPECT_EQ(backend.fatal_boxes.size(), refuse_box ? 0u : 1u);
      EXPECT_EQ(Application, nullptr);
    }
  }
}

TEST(RunApplicationTest, AnEntryThatRunsToItsEndGivesZero) {
  FakeBackend backend;
  ManualClock clock;
  const auto entry = [] {
    Application->Initialize();
    Application->CreateForm(Plain);
    Application->Run();
    // Checked inside the entry, while the application and its form still exist.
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
  EXPECT_DEATH(new TPlain(nullptr), "TForm needs the application object");
  EXPECT_DEATH((new TLabel(nullptr))->SetCaption("x"), "TLabel needs the application object");
  EXPECT_DEATH((new TTimer(nullptr))->SetInterval(5), "TTimer needs the application object");
}

}  // namespace
