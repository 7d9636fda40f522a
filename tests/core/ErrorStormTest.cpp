/*
 * Checks how errors are folded together once many boxes are open: CountInto picks the open box
 * that a new error is counted into, and WithRepeats writes that count behind the text. Both tests
 * walk a table of cases. A box is identified by its index in the vector of open boxes, where a
 * higher index means a newer box.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/application/ErrorStorm.h"

namespace {

struct Box {
  std::string title;
  std::string text;
};

constexpr std::size_t kBound = ErrorStorm::kMaxOpen;

// kBound boxes, each of its own message, but for those the case sets.
std::vector<Box> Distinct(std::size_t count) {
  std::vector<Box> boxes;
  // The text carries the index, so an error "E5." can match box 5 alone.
  for (std::size_t i = 0; i < count; ++i) boxes.push_back({"T", "E" + std::to_string(i) + "."});
  return boxes;
}

TEST(ErrorStorm, PastTheBoundAnErrorIsCountedIntoTheNewestOpenBoxWithBothItsTitleAndText) {
  const struct {
    const char* what;
    std::size_t open;
    std::vector<std::pair<std::size_t, Box>> set;  // boxes of the open ones given another message
    Box error;
    std::ptrdiff_t into;  // the box counted into, or -1: a box of its own
  } cases[] = {
      {"none open", 0, {}, {"T", "E0."}, -1},
      {"one short of the bound", kBound - 1, {}, {"T", "E0."}, -1},
      {"at the bound", kBound, {}, {"T", "E0."}, 0},
      {"past the bound", kBound + 3, {}, {"T", "E5."}, 5},
      {"at the bound, a new message", kBound, {}, {"T", "New."}, -1},
      {"same text, other title", kBound, {}, {"U", "E0."}, -1},
      {"same title, text a prefix", kBound, {}, {"T", "E1"}, -1},
      {"the newest of three alike", kBound, {{7, {"T", "S."}}, {40, {"T", "S."}}, {90, {"T", "S."}}}, {"T", "S."}, 90},
      {"the newest alike, not the newest open", kBound, {{3, {"T", "S."}}}, {"T", "S."}, 3},
  };
  for (const auto& test : cases) {
    std::vector<Box> open = Distinct(test.open);
    // Writes by index without growing the vector, so each index must be below the case's open
    // count; the 90 used at the bound needs kBound above 90.
    for (const auto& [at, box] : test.set) open[at] = box;
    const Box* into = ErrorStorm::CountInto(open, test.error.title, test.error.text);
    // Null is turned into -1 before the subtraction, which is defined just for pointers into the
    // same array.
    EXPECT_EQ(into == nullptr ? -1 : into - open.data(), test.into) << test.what;
  }
}

TEST(ErrorStorm, RepeatsAreCountedWithThousandsGroupedWhateverTheLocale) {
  // 999 and 1000 lie on either side of the first comma.
  const std::pair<std::int64_t, const char*> rows[] = {
      {1, "E. (and 1 more)"},
      {999, "E. (and 999 more)"},
      {1000, "E. (and 1,000 more)"},
      {123456, "E. (and 123,456 more)"},
      {1234567, "E. (and 1,234,567 more)"},
      {INT64_MAX, "E. (and 9,223,372,036,854,775,807 more)"},
  };
  for (const auto& [repeats, text] : rows) EXPECT_EQ(ErrorStorm::WithRepeats("E.", repeats), text) << repeats;
  // The text is the layer's UTF-8, kept byte for byte.
  EXPECT_EQ(ErrorStorm::WithRepeats("K\xc3\xb6ln \xe2\x82\xac", 2), "K\xc3\xb6ln \xe2\x82\xac (and 2 more)");
}

}  // namespace
