// The suite's report: the tables of every run, the bars in one table, the headlines, and the data
// for the plot.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Measure.h"
#include "SuiteFigures.h"

namespace {

// Takes the field as a member pointer, so the same code serves RunFigures and ScanFigures.
template <class Run>
double MedianOf(const std::vector<Run>& runs, double Run::*field) {
  std::vector<double> v;
  for (const Run& run : runs) v.push_back(run.*field);
  return Median(v);
}

// The median over the rounds, with their range in brackets when there are several.
template <class Run>
std::string Spread(const std::vector<Run>& runs, double Run::*field, const char* format, double scale = 1) {
  // The scale is applied to each value before sorting, so the median and both ends of the range
  // come out in the same unit; 1.0 / 1024 turns bytes into KB.
  std::vector<double> v;
  for (const Run& run : runs) v.push_back(run.*field * scale);
  // NaN has no place in this ordering, so callers leave out fields that their kind of run does not
  // report.
  std::sort(v.begin(), v.end());
  char text[192];
  // No runs print as 0 and a single run prints bare, since one value has no range.
  if (v.size() < 2) {
    std::snprintf(text, sizeof text, format, v.empty() ? 0.0 : v[0]);
    return text;
  }
  // Three parts of at most 47 characters, with the brackets and the dash, fit in the 192 bytes of
  // text. Runs of 9.6, 9.8 and 9.7 with "%.2f" give "9.70 (9.60–9.80)".
  char a[48], b[48], m[48];
  std::snprintf(m, sizeof m, format, Median(v));
  std::snprintf(a, sizeof a, format, v.front());
  std::snprintf(b, sizeof b, format, v.back());
  std::snprintf(text, sizeof text, "%s (%s–%s)", m, a, b);
  return text;
}

// The arguments go straight to snprintf, so their types must match the format exactly: a
// std::string has to be passed as c_str(). Output beyond 511 characters is cut off.
template <class... Args>
std::string Printed(const char* format, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The figures that the bars and the headlines take from all the runs.
struct Summary {
  // Fields that start at 0 and are raised with std::max stay 0 when their runs are left out, as
  // x11_bytes and x11_cache do without the real-window runs.
  double pointer_fill = 0, dense_fill = 0, pointer_fill_ns = 0, dense_fill_ns = 0;
  double ours_bytes = 0, x11_bytes = 0, x11_cache = 0, naive_bytes = 0;  // the largest median over the sizes
  double ours_exit = 0, naive_exit = 0;                                  // the worst single run
  double repaint = 0;                                                    // 10,000 labels, ours
  double idle_ticks = 0, idle_cpu = 0, idle_wakeups = 0;                 // s = 10
};

// Needs runs for each size in options.sizes, because at() throws for a size that was not measured.
// The real-window map is touched only when options.x11 is set, since Measure leaves it empty
// otherwise.
Summary Summarize(const Measurements& m, const SuiteOptions& options) {
  Summary sum;
  sum.pointer_fill = Median(m.pointer_fills);
  sum.dense_fill = Median(m.dense_fills);
  sum.pointer_fill_ns = Median(m.pointer_fill_ns);
  sum.dense_fill_ns = Median(m.dense_fill_ns);
  for (int s : options.sizes) {
    // Memory takes the median of the rounds at each size and then the largest of these, so one odd
    // round does not set the figure. Medians of 180, 190 and 185 B over three sizes give 190.
    sum.ours_bytes = std::max(sum.ours_bytes, MedianOf(m.ours.at(s), &RunFigures::bytes_per_timer));
    sum.naive_bytes = std::max(sum.naive_bytes, MedianOf(m.naive.at(s), &RunFigures::bytes_per_timer));
    // The exit time takes the worst single run instead, so one slow close is enough to raise it.
    for (const RunFigures& run : m.ours.at(s)) sum.ours_exit = std::max(sum.ours_exit, run.close_exit_ms);
    for (const RunFigures& run : m.naive.at(s)) sum.naive_exit = std::max(sum.naive_exit, run.close_exit_ms);
    if (options.x11) {
      sum.x11_bytes = std::max(sum.x11_bytes, MedianOf(m.x11.at(s), &RunFigures::bytes_per_timer_run));
      // The running maximum stands first in std::max, so a run that reported no cache size (NaN)
      // compares false and leaves the maximum as it was.
      for (const RunFigures& run : m.x11.at(s)) sum.x11_cache = std::max(sum.x11_cache, run.cache_bytes);
      // Real-window runs go into the same maximum as the offscreen ones, so the exit bar covers
      // both.
      for (const RunFigures& run : m.x11.at(s)) sum.ours_exit = std::max(sum.ours_exit, run.close_exit_ms);
    }
  }
  sum.repaint = MedianOf(m.ours_paint10k, &RunFigures::repaint_ms);
  // Timer1's rate is added to ticks_per_s, and the sum is the divisor for wake-ups per tick and
  // for CPU per tick. With 100 and 10 the divisor is 110.
  sum.idle_ticks = MedianOf(m.idle, &RunFigures::ticks_per_s) + MedianOf(m.idle, &RunFigures::timer1_hz);
  sum.idle_cpu = MedianOf(m.idle, &RunFigures::cpu);
  sum.idle_wakeups = MedianOf(m.idle, &RunFigures::wakeups_per_s);
  return sum;
}

enum class Direction { AtLeast, AtMost };

// One bar: a figure, how it is shown, and the limit it must stay on the right side of.
struct Bar {
  const char* name;
  bool measured;  // false when the suite left out the runs it needs
  // Text for the table only. The verdict uses the unrounded figure, so 10.04 against a limit of 10
  // shows as 10.0 and is still not met.
  std::string shown;
  double figure;
  Direction direction;
  double limit;
  // Must hold exactly one floating-point conversion, because limit is its only argument.
  const char* limit_format;  // the limit as printed, e.g. "%.0f B"
  // A figure equal to its limit is met in both directions. A NaN figure compares false either way
  // and so is not met.
  bool Met() const { return direction == Direction::AtLeast ? figure >= limit : figure <= limit; }
};

std::vector<Bar> Bars(const Summary& sum, const Holding& ours, const Holding& naive, const SuiteOptions& options) {
  // A naive size of 0 makes the ratio infinite, which meets the bar, while the printed quotient
  // divides by at least 1. With ours at 5000 and naive at 500, the ratio is 10 against a limit of
  // 8.
  const double naive_ratio = naive.s > 0 ? static_cast<double>(ours.s) / naive.s : INFINITY;
  const double paint = options.search ? ours.at.paint_share : kNone;
  // The first two bars apply the same limit in two forms. With a pointer list fill point of 5000,
  // the first asks for at least 4000 and the second for a ratio of at least 0.8; a largest s of
  // 4200 passes both, as 4200 and as 0.84.
  return {
      {"largest s with every timer at 9.5 Hz", options.search, Printed("%d", ours.s), static_cast<double>(ours.s),
       Direction::AtLeast, 0.8 * sum.pointer_fill, "%.0f (0.8 of the pointer list's)"},
      {"… against the pointer list's fill point", options.search,
       Printed("%d / %.0f = %.2f", ours.s, sum.pointer_fill, ours.s / sum.pointer_fill), ours.s / sum.pointer_fill,
       Direction::AtLeast, 0.8, "%.2f"},
      {"… against the naive version's", options.search,
       Printed("%d / %d = %.1f", ours.s, naive.s, static_cast<double>(ours.s) / std::max(1, naive.s)), naive_ratio,
       Direction::AtLeast, 8, "%.0f"},
      {"painting at ours' limit", options.search, Printed("%.1f%% at s = %d", 100 * paint, ours.s), 100 * paint,
       Direction::AtMost, 10, "%.0f%%"},
      {"memory per spawned timer with its label in a real window, after the loop", options.x11,
       Printed("%.0f B", sum.x11_bytes), sum.x11_bytes, Direction::AtMost, 320, "%.0f B"},
      {"the picture cache, largest in any real-window run", options.x11, Printed("%.0f KB", sum.x11_cache / 1024),
       sum.x11_cache / 1024, Direction::AtMost, 1024, "%.0f KB"},
      {"memory per spawned timer with its label offscreen, after set-up", true, Printed("%.0f B", sum.ours_bytes),
       sum.ours_bytes, Direction::AtMost, 256, "%.0f B"},
      {"close request to process end, worst run", true, Printed("%.0f ms", sum.ours_exit), sum.ours_exit,
       Direction::AtMost, 100, "%.0f ms"},
      {"full repaint of 10,000 labels", true, Printed("%.2f ms", sum.repaint), sum.repaint, Direction::AtMost, 10,
       "%.0f ms"},
      {"few timers (s = 10): wake-ups of the GUI thread per tick", true,
       Printed("%.0f wake-ups/s for %.0f ticks/s, CPU %.4f s/s", sum.idle_wakeups, sum.idle_ticks, sum.idle_cpu),
       sum.idle_wakeups / sum.idle_ticks, Direction::AtMost, 1, "%.0f per tick"},
  };
}

// The header, the separator and each row must keep the same 14 cells. The title has to end in a
// blank line, because the table follows it directly.
void WriteRunTable(std::ostringstream& md, const char* title, const RunsBySize& runs, const SuiteOptions& options) {
  md << title
     << "| s | min Hz per timer | median Hz | Timer1 Hz | CPU s/s | in handlers | painting | rest | bytes per timer+label "
        "after set-up | after the loop | picture cache KB | full repaint ms | close to loop end ms | close to exit ms |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (int s : options.sizes) {
    // Needs at least one run for the size, as front() is read below.
    const std::vector<RunFigures>& r = runs.at(s);
    const double handlers = MedianOf(r, &RunFigures::handler_share), paint = MedianOf(r, &RunFigures::paint_share);
    // The first run tells the kind: a NaN cache size marks runs that report neither the cache nor
    // the memory after the loop. Those two cells are then left blank, which keeps the table's
    // columns in line and NaN out of Spread.
    const bool ours_kind = !std::isnan(r.front().cache_bytes);
    // The rest is what handlers and painting leave of the whole: shares of 0.62 and 0.30 leave 8%.
    // The two medians may come from different rounds and add up to more than 1, so the rest is
    // held at 0 or above.
    md << "| " << s << " | " << Spread(r, &RunFigures::min_hz, "%.2f") << " | " << Spread(r, &RunFigures::median_hz, "%.2f")
       << " | " << Spread(r, &RunFigures::timer1_hz, "%.1f") << " | " << Spread(r, &RunFigures::cpu, "%.2f") << " | "
       << Spread(r, &RunFigures::handler_share, "%.3f") << " | " << Spread(r, &RunFigures::paint_share, "%.3f") << " | "
       << Printed("%.0f%%", 100 * std::max(0.0, 1 - handlers - paint)) << " | "
       << Spread(r, &RunFigures::bytes_per_timer, "%.0f") << " | "
       << (ours_kind ? Spread(r, &RunFigures::bytes_per_timer_run, "%.0f") : "") << " | "
       << (ours_kind ? Spread(r, &RunFigures::cache_bytes, "%.1f", 1.0 / 1024) : "") << " | "
       << Spread(r, &RunFigures::repaint_ms, "%.2f") << " | " << Spread(r, &RunFigures::close_loop_ms, "%.1f") << " | "
       << Spread(r, &RunFigures::close_exit_ms, "%.1f") << " |\n";
  }
}

// Writes the run tables first, then the scan's limits, then the table that joins the two by size.
void WriteTables(std::ostringstream& md, const Measurements& m, const SuiteOptions& options) {
  WriteRunTable(md, "### Ours (the real form, offscreen)\n\n", m.ours, options);
  if (options.x11) {
    WriteRunTable(md, "\n### Ours in a real window (Xvfb with openbox), labels showing changing numbers\n\n", m.x11,
                  options);
  }
  WriteRunTable(md, "\n### Naive Qt (a QTimer and a QLabel per timer, findChild by name)\n\n", m.naive, options);

  md << "\n### The two limits of the name scan (2s+3 comparisons per tick)\n\n"
     << "| s | pointer list: ns per comparison | CPU s/s at 10 Hz | Hz on one core | dense array: ns per comparison "
        "| CPU s/s at 10 Hz | Hz on one core |\n|---|---|---|---|---|---|---|\n";
  for (int s : options.sizes) {
    const std::vector<ScanFigures>& scan = m.scan.at(s);
    md << "| " << s << " | " << Spread(scan, &ScanFigures::pointer_ns, "%.2f") << " | "
       << Spread(scan, &ScanFigures::pointer_cpu_at_10hz, "%.2f") << " | " << Spread(scan, &ScanFigures::pointer_hz, "%.2f")
       << " | " << Spread(scan, &ScanFigures::dense_ns, "%.2f") << " | "
       << Spread(scan, &ScanFigures::dense_cpu_at_10hz, "%.2f") << " | " << Spread(scan, &ScanFigures::dense_hz, "%.2f")
       << " |\n";
  }

  // Ours against the limits at the same ticks: what the scan alone would cost in each layout.
  md << "\n### Ours against the limits, per delivered tick\n\n"
     << "| s | ticks/s delivered | ours, CPU s/s | pointer list for those ticks, CPU s/s | ours / pointer list | "
        "dense array, CPU s/s | ours / dense array |\n|---|---|---|---|---|---|---|\n";
  for (int s : options.sizes) {
    // The rate that was really delivered, not a nominal 10 Hz, so a run that fell behind is
    // compared with the scan cost of the ticks it did make.
    const double ticks = MedianOf(m.ours.at(s), &RunFigures::ticks_per_s);
    // Ticks times comparisons per tick times ns per comparison, then ns to seconds. At s = 1000
    // with 10,000 ticks/s and 0.5 ns, that is 10,000 * 2003 * 0.5 = 10,015,000 ns, or about 0.010
    // CPU s/s. The 2.0 keeps the product in floating point.
    const double pointer_cpu = ticks * (2.0 * s + 3) * MedianOf(m.scan.at(s), &ScanFigures::pointer_ns) / 1e9;
    const double dense_cpu = ticks * (2.0 * s + 3) * MedianOf(m.scan.at(s), &ScanFigures::dense_ns) / 1e9;
    const double cpu = MedianOf(m.ours.at(s), &RunFigures::cpu);
    md << Printed("| %d | %.0f | %.3f | %.3f | %.2f | %.3f | %.2f |\n", s, ticks, cpu, pointer_cpu, cpu / pointer_cpu,
                  dense_cpu, cpu / dense_cpu);
  }
}

void WriteBars(std::ostringstream& md, const std::vector<Bar>& bars) {
  md << "\n### The bars\n\n| figure | measured | limit | |\n|---|---|---|---|\n";
  for (const Bar& bar : bars) {
    // A bar without its runs is dropped from the table altogether and does not count as not met.
    if (!bar.measured) continue;
    const std::string limit = (bar.direction == Direction::AtLeast ? "≥ " : "≤ ") + Printed(bar.limit_format, bar.limit);
    md << "| " << bar.name << " | " << bar.shown << " | " << limit << " | " << (bar.Met() ? "met" : "NOT MET") << " |\n";
  }
}

void WriteHeadlines(std::ostringstream& md, const Measurements& m, const Summary& sum, const Holding& ours,
                    const Holding& naive, const SuiteOptions& options) {
  md << "\n### Headlines\n\n";
  md << Printed("- The limits fill one core at: pointer list %.0f (%.2f ns per comparison), dense array %.0f (%.2f ns).\n",
                sum.pointer_fill, sum.pointer_fill_ns, sum.dense_fill, sum.dense_fill_ns);
  // The first scan of the first size answers for them all, since the figure depends on the core
  // and not on s. This needs options.sizes to be non-empty.
  if (!std::isnan(m.scan.at(options.sizes.front()).front().pointer_avx512_ns)) {
    md << "- With AVX-512, which the program is not built for (reported apart, not a bar), ns per comparison:";
    for (std::size_t i = 0; i < options.sizes.size(); ++i) {
      const int s = options.sizes[i];
      // The strings from Spread are temporaries that live until the whole statement ends, so their
      // c_str() pointers stay valid while Printed copies the text. All sizes share one line,
      // parted by semicolons and closed by a full stop.
      md << Printed(" s = %d pointer list %s, dense array %s", s,
                    Spread(m.scan.at(s), &ScanFigures::pointer_avx512_ns, "%.2f").c_str(),
                    Spread(m.scan.at(s), &ScanFigures::dense_avx512_ns, "%.2f").c_str())
         << (i + 1 < options.sizes.size() ? ";" : ".\n");
    }
  }
  // Without a search both Holding values are still at their defaults, with s at 0 and NaN figures,
  // so these lines are left out.
  if (options.search) {
    md << Printed("- Largest s with every timer at 9.5 Hz or more: ours %d, naive %d.\n", ours.s, naive.s);
    md << Printed("- At ours' limit (s = %d): min %.2f Hz, CPU %.2f s/s, handlers %.1f%%, painting %.1f%%, %.0f paints/s, "
                  "close to exit %.0f ms. At naive's limit (s = %d): CPU %.2f, painting %.1f%%.\n",
                  ours.s, ours.at.min_hz, ours.at.cpu, 100 * ours.at.handler_share, 100 * ours.at.paint_share,
                  ours.at.paints_per_s, ours.at.close_exit_ms, naive.s, naive.at.cpu, 100 * naive.at.paint_share);
  }
  md << Printed("- Memory per spawned timer with its label, largest median over the sizes: ours %.0f B offscreen after "
                "set-up, %.0f B in a real window after the loop; naive %.0f B.\n",
                sum.ours_bytes, sum.x11_bytes, sum.naive_bytes);
  md << Printed("- Close request to process end, worst single run over all sizes: ours %.0f ms, naive %.0f ms.\n",
                sum.ours_exit, sum.naive_exit);
  // Shows the range over the rounds as well, while the bar for the same repaint uses only the
  // median of ours.
  md << Printed("- Full repaint of 10,000 labels: ours %s ms, naive %s ms.\n",
                Spread(m.ours_paint10k, &RunFigures::repaint_ms, "%.2f").c_str(),
                Spread(m.naive_paint10k, &RunFigures::repaint_ms, "%.2f").c_str());
  // CPU seconds per second over ticks per second gives seconds per tick, and 1e6 makes that µs:
  // 0.002 s/s at 100 ticks/s is 20 µs per tick.
  md << Printed("- Few timers (s = 10): %.0f ticks/s, CPU %.4f s/s (%.1f µs per tick), %.0f wake-ups/s of the GUI thread.\n",
                sum.idle_ticks, sum.idle_cpu, sum.idle_cpu * 1e6 / sum.idle_ticks, sum.idle_wakeups);
}

}  // namespace

// Summarizes once and hands the same Summary to the bars and the headlines, so that the two
// sections agree. The tables work from the raw runs instead, because they need the range over the
// rounds. The result is returned as text, and writing it out is left to the caller.
std::string Report(const Measurements& m, const Holding& ours, const Holding& naive, const SuiteOptions& options) {
  const Summary sum = Summarize(m, options);
  std::ostringstream md;
  md << "Pinned to one core; " << options.reps << " rounds, each figure the median with the range over the rounds in "
     << "brackets. Window " << options.window << " s after " << options.warm << " s of warm-up.\n\n";
  WriteTables(md, m, options);
  WriteBars(md, Bars(sum, ours, naive, options));
  WriteHeadlines(md, m, sum, ours, naive, options);
  return md.str();
}

// Writes medians only, without ranges. An existing file is replaced, and its directory must
// already be there; RunSuite creates it before measuring.
void WriteTsv(const std::string& path, const Measurements& m, const SuiteOptions& options) {
  std::ofstream tsv(path);
  // Names the 13 columns in the order in which the rows below write them, so a change to one needs
  // the same change to the other. The leading # makes the line a comment to gnuplot.
  tsv << "# s ours_min_hz ours_median_hz ours_cpu pointer_hz pointer_cpu naive_min_hz naive_median_hz naive_cpu dense_hz "
         "dense_cpu x11_min_hz x11_cpu\n";
  for (int s : options.sizes) {
    const auto& ours = m.ours.at(s);
    const auto& naive = m.naive.at(s);
    const auto& scan = m.scan.at(s);
    // The real-window columns come last and are written as 0 when those runs were left out, so
    // each row keeps its 13 fields and the other columns keep their positions.
    tsv << s << ' ' << MedianOf(ours, &RunFigures::min_hz) << ' ' << MedianOf(ours, &RunFigures::median_hz) << ' '
        << MedianOf(ours, &RunFigures::cpu) << ' ' << MedianOf(scan, &ScanFigures::pointer_hz) << ' '
        << MedianOf(scan, &ScanFigures::pointer_cpu) << ' ' << MedianOf(naive, &RunFigures::min_hz) << ' '
        << MedianOf(naive, &RunFigures::median_hz) << ' ' << MedianOf(naive, &RunFigures::cpu) << ' '
        << MedianOf(scan, &ScanFigures::dense_hz) << ' ' << MedianOf(scan, &ScanFigures::dense_cpu) << ' '
        << (options.x11 ? MedianOf(m.x11.at(s), &RunFigures::min_hz) : 0) << ' '
        << (options.x11 ? MedianOf(m.x11.at(s), &RunFigures::cpu) : 0) << '\n';
  }
}
