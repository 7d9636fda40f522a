#pragma once

#include <limits>
#include <map>
#include <string>
#include <vector>

// What the suite measures and reports, from run to report: the suite's options, the figures of
// each run and of the name scan's limits, and the largest s found to hold.

struct SuiteOptions {
  int reps = 3;
  double warm = 1.0;
  double window = 4.0;
  std::vector<int> sizes = {1000, 2000, 4000, 8000};
  std::string out = "bench-results";
  bool search = true;
  bool x11 = true;
};

constexpr double kHoldHz = 9.5;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// What one measuring process reports, from the keys of its result line (Measure.cpp, RunOurs.cpp,
// RunNaive.cpp). A figure that a kind of run does not report stays NaN.
struct RunFigures {
  // After the set-up, in every run.
  double bytes_per_timer = kNone;
  double repaint_ms = kNone;
  // After the loop, in ours only: the memory then, every cache included, and the picture cache.
  double bytes_per_timer_run = kNone;
  double cache_bytes = kNone;
  // The loop's measuring window.
  double min_hz = kNone;
  double median_hz = kNone;
  double timer1_hz = kNone;
  double ticks_per_s = kNone;
  double cpu = kNone;
  double handler_share = kNone;
  double paint_share = kNone;
  double paints_per_s = kNone;
  double wakeups_per_s = kNone;
  double close_loop_ms = kNone;
  double close_posted_ns = kNone;
  // From the close request to the process's end, taken by the suite, which sees the end.
  double close_exit_ms = kNone;
};

// The two limits of the name scan at one s (ScanLimitFigures).
struct ScanFigures {
  double pointer_ns, pointer_cpu_at_10hz, pointer_hz, pointer_cpu;
  double dense_ns, dense_cpu_at_10hz, dense_hz, dense_cpu;
  // With AVX-512, where the core has it; NaN elsewhere.
  double pointer_avx512_ns, dense_avx512_ns;
};

using RunsBySize = std::map<int, std::vector<RunFigures>>;

struct Measurements {
  RunsBySize ours, x11, naive;
  std::map<int, std::vector<ScanFigures>> scan;
  std::vector<RunFigures> ours_paint10k, naive_paint10k, idle;
  // The limits' fill points, one per round, and the cost per comparison at each.
  std::vector<double> pointer_fills, dense_fills, pointer_fill_ns, dense_fill_ns;
};

// The largest s that holds, and the figures of a run there.
struct Holding {
  int s = 0;
  RunFigures at;
};

// The tables, the bars and the headlines, as Markdown (SuiteReport.cpp).
std::string Report(const Measurements& m, const Holding& ours, const Holding& naive, const SuiteOptions& options);
// Writes the data of the plot (bench/plot.gp), one line per size.
void WriteTsv(const std::string& path, const Measurements& m, const SuiteOptions& options);
