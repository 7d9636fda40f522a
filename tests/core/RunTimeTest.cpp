#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "platform/objects/Exceptions.h"
#include "platform/objects/RunTime.h"

namespace {

TEST(RunTimeTest, IntToStrWritesSignedDecimal) {
  const struct {
    std::int32_t value;
    const char* text;
  } rows[] = {{0, "0"},
              {7, "7"},
              {10, "10"},
              {-1, "-1"},
              {-10, "-10"},
              {std::numeric_limits<std::int32_t>::max(), "2147483647"},
              {std::numeric_limits<std::int32_t>::min(), "-2147483648"}};
  for (const auto& row : rows) EXPECT_EQ(IntToStr(row.value), String(row.text)) << row.value;
}

// The first draws of an untouched generator, with the bounds given, in order.
template <std::size_t N>
constexpr std::array<std::int32_t, N> Draws(const std::array<std::int32_t, N>& bounds) {
  RandomGenerator generator;
  std::array<std::int32_t, N> draws{};
  for (std::size_t i = 0; i < N; ++i) draws[i] = generator.Next(bounds[i]);
  return draws;
}

// Left and Top of the first four labels on a form of 567 x 375.
static_assert(Draws<8>({517, 275, 517, 275, 517, 275, 517, 275}) ==
              std::array<std::int32_t, 8>{0, 8, 445, 55, 141, 184, 164, 44});
// The first draw is 0 for every bound.
static_assert(Draws<1>({1})[0] == 0 && Draws<1>({std::numeric_limits<std::int32_t>::max()})[0] == 0 &&
              Draws<1>({-1})[0] == 0);
// A zero bound always draws 0, and still moves the state.
static_assert(Draws<6>({517, 0, 517, 0, 517, 0}) == std::array<std::int32_t, 6>{0, 0, 445, 0, 141, 0});
// A negative bound is taken as unsigned, so the draw may land anywhere in the 32-bit range.
static_assert(Draws<6>({517, -1, 517, -1, 517, -1}) ==
              std::array<std::int32_t, 6>{0, 134775813, 445, 870078619, 141, -1410233535});
static_assert(Draws<6>({0, 0, std::numeric_limits<std::int32_t>::min(), 1, std::numeric_limits<std::int32_t>::max(), -1}) ==
              std::array<std::int32_t, 6>{0, 0, 1849087503, 0, 586093958, -1410233535});

// Multiply, then divide, rounded to the nearest, halves away from zero; values of the stored layout
// scaled from a text height of 13 to 16, and fonts from 96 to 120 dpi.
static_assert(MulDiv(152, 16, 13) == 187);
static_assert(MulDiv(320, 16, 13) == 394);
static_assert(MulDiv(-11, 16, 13) == -14);  // -13.54: truncation would give -13
static_assert(MulDiv(-11, 120, 96) == -14);
static_assert(MulDiv(1, 1, 2) == 1 && MulDiv(-1, 1, 2) == -1 && MulDiv(5, 1, -2) == -3);
static_assert(MulDiv(7, 0, 13) == 0 && MulDiv(6, 1, 13) == 0 && MulDiv(7, 1, 13) == 1);
// The product is taken in 64 bits; a quotient beyond the 32-bit range is clamped to it.
static_assert(MulDiv(std::numeric_limits<std::int32_t>::max(), 16, 16) == std::numeric_limits<std::int32_t>::max());
static_assert(MulDiv(std::numeric_limits<std::int32_t>::max(), 2, 1) == std::numeric_limits<std::int32_t>::max());
static_assert(MulDiv(std::numeric_limits<std::int32_t>::min(), 2, 1) == std::numeric_limits<std::int32_t>::min());

TEST(RandomTest, ProcessGeneratorReplaysFromAResetState) {
  RandSeed() = 0;
  EXPECT_EQ(Random(517), 0);
  EXPECT_EQ(Random(275), 8);
  RandSeed() = 0;
  EXPECT_EQ(Random(517), 0);
  EXPECT_EQ(Random(275), 8);
}

TEST(FormatTest, FillsDirectivesInOrder) {
  struct Row {
    const char* format;
    std::initializer_list<std::int32_t> args;
    const char* expected;
  };
  const Row rows[] = {
      {"", {}, ""},
      {"plain", {}, "plain"},
      {"%d", {0}, "0"},
      {"%d", {-2147483647 - 1}, "-2147483648"},
      {"Broj satova u programu: %d, broj kontrola: %d", {1, 3}, "Broj satova u programu: 1, broj kontrola: 3"},
      {"100%%", {}, "100%"},
      {"%%d", {}, "%d"},
      {"%d%%%d", {5, -6}, "5%-6"},
      {"%d", {1, 2}, "1"},  // arguments left over are ignored
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Format(row.format, row.args), row.expected) << row.format;
  }
}

TEST(FormatTest, RejectsBadDirectivesAndMissingArguments) {
  struct Row {
    const char* format;
    std::initializer_list<std::int32_t> args;
  };
  const Row rows[] = {
      {"%d", {}},         // no argument for it
      {"%d %d", {}},      // none for the first
      {"%d %d", {1}},     // one too few: none for the second
      {"%s", {1}},        // only %d and %% are known
      {"%5d", {1}},
      {"%", {1}},         // a directive cut off
      {"tail %", {1}},
  };
  for (const Row& row : rows) {
    EXPECT_THROW(Format(row.format, row.args), EConvertError) << row.format << " with " << row.args.size();
  }
  try {
    Format("%x", {1});
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "Format '%x' invalid or incompatible with argument");
  }
}

}  // namespace
