/*
 * Checks the gap computed from a paint's cost against a table: 33 ms at least, nineteen times the
 * cost once that is longer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "platform/application/RepaintPacing.h"

namespace {

// 1,736,842 ns times 19 is 32,999,998, still under 33 ms; one nanosecond more gives 33,000,017.
TEST(RepaintPacing, TheFrameHoldsUntilTheLastPaintsCostTimesTheShareTakesOver) {
  using std::chrono::milliseconds;
  using std::chrono::nanoseconds;
  // 33 ms / 19 is 1,736,842.1 ns: the cost term passes the frame between these two costs.
  const std::pair<nanoseconds, nanoseconds> rows[] = {
      {nanoseconds(0), milliseconds(33)},
      {milliseconds(1), milliseconds(33)},
      {nanoseconds(1'736'842), milliseconds(33)},
      {nanoseconds(1'736'843), nanoseconds(33'000'017)},
      {milliseconds(10), milliseconds(190)},
      {milliseconds(500), milliseconds(9'500)},
  };
  // A failing row prints its cost in nanoseconds, and the remaining rows still run.
  for (const auto& [cost, gap] : rows) EXPECT_EQ(RepaintPacing::Gap(cost), gap) << cost.count();
}

}  // namespace
