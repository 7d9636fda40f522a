#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/objects/RunTime.h"
#include "platform/objects/String.h"
#include "platform/controls/Label.h"
#include "platform/timers/Timer.h"
#include "support/FakeBackend.h"

namespace {

// Texts around the inline limit of 15 bytes, and assignments that read from the string itself.
TEST(StringTest, KeepsEveryTextWhateverItsLengthAndWhereverItComesFrom) {
  const std::string texts[] = {"", "7", "MojaLabela12345", "MojaLabela123456",
                               "Broj satova u programu: 2147483647, broj kontrola: 2147483647",
                               std::string("a\0b", 3)};
  for (const std::string& first : texts) {
    for (const std::string& second : texts) {
      SCOPED_TRACE("'" + first + "' then '" + second + "'");
      String text(first);
      EXPECT_EQ(text.view(), first);
      EXPECT_EQ(text.empty(), first.empty());
      String copy(text);
      text.assign(second);
      EXPECT_EQ(text.view(), second);
      EXPECT_EQ(copy.view(), first);
      copy = text;
      EXPECT_EQ(copy.view(), second);
      // A tail of its own text, which may lie in the block that the assignment replaces.
      text.assign(text.view().substr(text.size() / 2));
      EXPECT_EQ(text.view(), second.substr(second.size() / 2));
      copy = copy;
      EXPECT_EQ(copy.view(), second);
    }
  }
}

// The same text made in different ways: directly, joined from two parts, assigned over a longer
// text, cut from a tail of the String itself. == between Strings compares their 16 bytes, so this is
// what shows that every form is canonical.
std::vector<String> MadeInEveryWay(const std::string& text) {
  std::vector<String> made;
  made.emplace_back(text);
  for (std::size_t cut : {std::size_t{0}, text.size() / 2, text.size()}) {
    made.push_back(String(std::string_view(text).substr(0, cut)) + std::string_view(text).substr(cut));
  }
  String over("Broj satova u programu: 2147483647, broj kontrola: 2147483647");
  over = String(text);
  made.push_back(over);
  String shrunk("0123456789abcdef" + text);
  shrunk.assign(shrunk.view().substr(16));
  made.push_back(shrunk);
  String moved(std::move(shrunk));
  made.push_back(moved);
  return made;
}

TEST(StringTest, EqualityIsExactForEveryTextHoweverItWasMade) {
  const std::string texts[] = {"",
                               "M",
                               "MojaLabela2",
                               "MojaLabela3",
                               "MojaLabela12345",
                               "MojaLabela12346",
                               "MojaLabela123456",
                               "MojaLabela123457",
                               "mojalabela123456",
                               std::string("MojaLabela2\0", 12),
                               "Broj satova u programu: 364, broj kontrola: 728",
                               "Broj satova u programu: 365, broj kontrola: 728"};
  for (const std::string& first : texts) {
    const std::vector<String> firsts = MadeInEveryWay(first);
    for (const std::string& second : texts) {
      SCOPED_TRACE("'" + first + "' against '" + second + "'");
      for (const String& a : firsts) {
        for (const String& b : MadeInEveryWay(second)) {
          ASSERT_EQ(a.view(), first);
          ASSERT_EQ(a == b, first == second);
          ASSERT_EQ(a == std::string_view(second), first == second);
        }
      }
    }
  }
  EXPECT_EQ("MojaLabela" + IntToStr(7), String("MojaLabela7"));
  EXPECT_EQ(IntToStr(123456) + "MojaLabela", String("123456MojaLabela"));
}

// A long text is kept once while any String holds it, however many copies are made, and goes with
// its last holder; the status line of the program makes a new long text ten times a second.
TEST(StringTest, ALongTextIsKeptOnceAndGoesWithItsLastHolder) {
  const std::size_t before = String::LongTextsKept();
  {
    std::vector<String> holders;
    for (int i = 0; i < 100; ++i) {
      holders.push_back(String("Broj satova u programu: " + std::to_string(i % 10)));
      holders.push_back(holders.back());
      holders.push_back(String("Broj satova u programu: ") + IntToStr(i % 10));
    }
    EXPECT_EQ(String::LongTextsKept(), before + 10);
    holders.erase(holders.begin(), holders.begin() + 150);
    EXPECT_EQ(String::LongTextsKept(), before + 10);
  }
  EXPECT_EQ(String::LongTextsKept(), before);

  // Strings made and dropped on several threads at once, sharing some texts.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 2000; ++i) {
        const String shared("A text that every thread holds " + std::to_string(i % 7));
        const String own("A text of thread " + std::to_string(t) + " alone: " + std::to_string(i));
        String copy = shared;
        EXPECT_EQ(copy, shared);
        EXPECT_FALSE(copy == own);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(String::LongTextsKept(), before);
}

// Names in the compact form stay with their components while many of different classes are made
// and freed in mixed order, and the index finds each by its name.
TEST(StringTest, ComponentsKeepTheirOwnNamesAcrossReuseOfFreedMemory) {
  FakeApp app;
  const auto owner_made = std::make_unique<TComponent>(nullptr);
  TComponent& owner = *owner_made;
  std::vector<TComponent*> live;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 2000; ++i) {
      TComponent* component = i % 3 == 0 ? static_cast<TComponent*>(new TTimer(&owner))
                              : i % 3 == 1 ? static_cast<TComponent*>(new TLabel(&owner))
                                           : new TComponent(&owner);
      component->SetTag(round * 10000 + i);
      component->SetName("C" + std::to_string(round) + "_" + std::to_string(i));
      live.push_back(component);
    }
    // Free every other one, so that the next round reuses their blocks.
    for (std::size_t i = 0; i < live.size(); i += 2) {
      delete live[i];
      live[i] = nullptr;
    }
    std::erase(live, nullptr);
    for (TComponent* component : live) {
      const int tag = component->Tag();
      ASSERT_EQ(component->Name(), "C" + std::to_string(tag / 10000) + "_" + std::to_string(tag % 10000));
      ASSERT_EQ(owner.FindComponent(component->Name()), component);
    }
  }
  EXPECT_EQ(owner.ComponentCount(), static_cast<int>(live.size()));
}

}  // namespace
