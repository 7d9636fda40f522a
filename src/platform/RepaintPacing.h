#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

// How soon a form's window may repaint, the same for every backend: a repaint starts no sooner
// than kFrame after the end of the one before, nor sooner than (kPaintShareDivisor - 1) times the
// processor time that one took. Captions change ten times a second, so thirty frames a second show
// every change, and when the form is large, painting keeps to a twentieth of the time, so that the
// timers keep theirs. BENCHMARKS.md ("Why the repaint is paced") says what the other ways cost.
class RepaintPacing {
 public:
  static constexpr std::chrono::milliseconds kFrame{33};
  static constexpr std::int64_t kPaintShareDivisor = 20;

  // The least time from the end of a repaint to the start of the next, given the processor time
  // that repaint took.
  static constexpr std::chrono::nanoseconds Gap(std::chrono::nanoseconds last_cost) {
    return std::max<std::chrono::nanoseconds>(kFrame, (kPaintShareDivisor - 1) * last_cost);
  }
};
