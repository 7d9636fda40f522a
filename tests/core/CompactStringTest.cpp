#include <gtest/gtest.h>

#include <string>

#include "platform/CompactString.h"
#include "platform/Label.h"
#include "platform/Timer.h"
#include "support/FakeBackend.h"

namespace {

// Texts around the inline limit of 15 bytes, and assignments that read from the string itself.
TEST(CompactStringTest, KeepsEveryTextWhateverItsLengthAndWhereverItComesFrom) {
  const std::string texts[] = {"", "7", "MojaLabela12345", "MojaLabela123456",
                               "Broj satova u programu: 2147483647, broj kontrola: 2147483647",
                               std::string("a\0b", 3)};
  for (const std::string& first : texts) {
    for (const std::string& second : texts) {
      SCOPED_TRACE("'" + first + "' then '" + second + "'");
      CompactString text(first);
      EXPECT_EQ(text.view(), first);
      EXPECT_EQ(text.empty(), first.empty());
      CompactString copy(text);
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

// Names in the compact form stay with their components while many of different classes are made
// and freed in mixed order, and the index finds each by its name.
TEST(CompactStringTest, ComponentsKeepTheirOwnNamesAcrossReuseOfFreedMemory) {
  FakeApp app;
  TComponent owner(nullptr);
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
