// Runs every measurement in a process of its own, side by side, and prints the tables. The suite
// measures (Measure), searches for the largest s that holds (Search), and reports (the tables, the
// bars in one table, the headlines and the data for the plot); the figures travel in structs.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Measure.h"
#include "Options.h"

namespace {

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

enum class Reported { Always, InLoop, Sometimes };
struct RunKey {
  const char* key;
  double RunFigures::*field;
  Reported reported;
};
constexpr RunKey kRunKeys[] = {
    {"bytes_per_timer", &RunFigures::bytes_per_timer, Reported::Always},
    {"repaint_ms", &RunFigures::repaint_ms, Reported::Always},
    {"bytes_per_timer_run", &RunFigures::bytes_per_timer_run, Reported::Sometimes},
    {"cache_bytes", &RunFigures::cache_bytes, Reported::Sometimes},
    {"min_hz", &RunFigures::min_hz, Reported::InLoop},
    {"median_hz", &RunFigures::median_hz, Reported::InLoop},
    {"timer1_hz", &RunFigures::timer1_hz, Reported::InLoop},
    {"ticks_per_s", &RunFigures::ticks_per_s, Reported::InLoop},
    {"cpu", &RunFigures::cpu, Reported::InLoop},
    {"handler_share", &RunFigures::handler_share, Reported::InLoop},
    {"paint_share", &RunFigures::paint_share, Reported::InLoop},
    {"paints_per_s", &RunFigures::paints_per_s, Reported::InLoop},
    {"wakeups_per_s", &RunFigures::wakeups_per_s, Reported::InLoop},
    {"close_loop_ms", &RunFigures::close_loop_ms, Reported::InLoop},
    {"close_posted_ns", &RunFigures::close_posted_ns, Reported::InLoop},
};

RunFigures ParseRun(const std::string& line, bool loop) {
  const std::map<std::string, double> values = Figures::Parse(line);
  RunFigures figures;
  for (const RunKey& key : kRunKeys) {
    const auto found = values.find(key.key);
    if (found != values.end()) {
      figures.*key.field = found->second;
    } else {
      Check(key.reported == Reported::Sometimes || (key.reported == Reported::InLoop && !loop),
            "a measurement process reports every figure of its kind");
    }
  }
  return figures;
}

// The two limits of the name scan at one s (ScanLimitFigures).
struct ScanFigures {
  double pointer_ns, pointer_cpu_at_10hz, pointer_hz, pointer_cpu;
  double dense_ns, dense_cpu_at_10hz, dense_hz, dense_cpu;
  // With AVX-512, where the core has it; NaN elsewhere.
  double pointer_avx512_ns, dense_avx512_ns;
};

ScanFigures MeasureScan(int s) {
  const std::map<std::string, double> values = ScanLimitFigures(s);
  auto take = [&](const char* key) {
    const auto found = values.find(key);
    Check(found != values.end(), "the scan's limits report every figure");
    return found->second;
  };
  auto take_if_any = [&](const char* key) {
    const auto found = values.find(key);
    return found != values.end() ? found->second : kNone;
  };
  return {take("pointer_ns"), take("pointer_cpu_at_10hz"), take("pointer_hz"), take("pointer_cpu"),
          take("dense_ns"),   take("dense_cpu_at_10hz"),   take("dense_hz"),   take("dense_cpu"),
          take_if_any("pointer_avx512_ns"), take_if_any("dense_avx512_ns")};
}

std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  Check(n > 0, "the benchmark finds its own executable");
  return std::string(path, static_cast<std::size_t>(n));
}

// Runs one measurement in a child process. The time to the child's end is taken here, where the
// child's exit is seen, against the moment the child posted its close request.
enum class Where { Offscreen, RealWindow };

RunFigures RunChild(const std::string& kind, int s, const SuiteOptions& options, bool loop,
                    Where where = Where::Offscreen) {
  std::ostringstream command;
  command << SelfPath() << ' ' << kind << ' ' << s << " --warm " << options.warm << " --window " << options.window;
  if (!loop) command << " --no-loop";
  if (where == Where::RealWindow) command << " --x11";
  std::fprintf(stderr, "  %s %d%s%s ...", kind.c_str(), s, where == Where::RealWindow ? " in a real window" : "",
               loop ? "" : " (no loop)");
  std::fflush(stderr);
  FILE* pipe = popen(command.str().c_str(), "r");
  Check(pipe != nullptr, "a measurement process starts");
  std::string result;
  char line[8192];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    if (std::strncmp(line, "result ", 7) == 0) result = line;
  }
  const int status = pclose(pipe);
  const std::int64_t ended = NowNs();
  Check(status == 0 && !result.empty(), "a measurement process ends well and reports its figures");
  RunFigures figures = ParseRun(result, loop);
  if (loop) {
    figures.close_exit_ms = (static_cast<double>(ended) - figures.close_posted_ns) / 1e6;
    std::fprintf(stderr, " min %.2f Hz, median %.2f Hz, cpu %.2f, exit %.0f ms\n", figures.min_hz, figures.median_hz,
                 figures.cpu, figures.close_exit_ms);
  } else {
    std::fprintf(stderr, " %.0f B/timer, repaint %.2f ms\n", figures.bytes_per_timer, figures.repaint_ms);
  }
  return figures;
}

bool Holds(const RunFigures& run) { return run.min_hz >= kHoldHz; }

// The run whose minimum rate is the median one, for the figures reported at a size.
RunFigures MedianRun(std::vector<RunFigures> runs) {
  std::sort(runs.begin(), runs.end(), [](const RunFigures& a, const RunFigures& b) { return a.min_hz < b.min_hz; });
  return runs[runs.size() / 2];
}

template <class Run>
double MedianOf(const std::vector<Run>& runs, double Run::*field) {
  std::vector<double> v;
  for (const Run& run : runs) v.push_back(run.*field);
  return Median(v);
}

// The median over the rounds, with their range in brackets when there are several.
template <class Run>
std::string Spread(const std::vector<Run>& runs, double Run::*field, const char* format, double scale = 1) {
  std::vector<double> v;
  for (const Run& run : runs) v.push_back(run.*field * scale);
  std::sort(v.begin(), v.end());
  char text[192];
  if (v.size() < 2) {
    std::snprintf(text, sizeof text, format, v.empty() ? 0.0 : v[0]);
    return text;
  }
  char a[48], b[48], m[48];
  std::snprintf(m, sizeof m, format, Median(v));
  std::snprintf(a, sizeof a, format, v.front());
  std::snprintf(b, sizeof b, format, v.back());
  std::snprintf(text, sizeof text, "%s (%s–%s)", m, a, b);
  return text;
}

template <class... Args>
std::string Printed(const char* format, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// A virtual display with a window manager of its own, for the runs in a real window: Xvfb and
// openbox, ended with the suite. BENCH_X_CORE puts both on a core other than the measured one.
class XSession {
 public:
  XSession() {
    int fds[2];
    Check(pipe(fds) == 0, "a pipe for the display number");
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, fds[1]);
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    int display = -1;
    Check(in != nullptr && std::fscanf(in, "%d", &display) == 1, "Xvfb starts and names its display");
    std::fclose(in);
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    openbox_ = Spawn({"openbox"}, -1);
    // Each run waits until the window manager has framed a probe window before it maps the form.
  }
  ~XSession() {
    for (pid_t pid : {openbox_, xvfb_}) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    unsetenv("DISPLAY");
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

 private:
  static pid_t Spawn(std::vector<std::string> args, int keep_fd) {
    if (const char* core = std::getenv("BENCH_X_CORE"); core != nullptr && *core != '\0') {
      args.insert(args.begin(), {"taskset", "-c", core});
    }
    const pid_t pid = fork();
    Check(pid >= 0, "a process for the display starts");
    if (pid == 0) {
      // A suite that ends on a failed check takes its display with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      for (int fd = 3; fd < 256; ++fd) {
        if (fd != keep_fd) close(fd);
      }
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  pid_t xvfb_ = -1;
  pid_t openbox_ = -1;
};

void ParseOptions(int argc, char** argv, SuiteOptions& options) {
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--reps" && i + 1 < argc) {
      options.reps = std::atoi(argv[++i]);
    } else if (arg == "--warm" && i + 1 < argc) {
      options.warm = std::atof(argv[++i]);
    } else if (arg == "--window" && i + 1 < argc) {
      options.window = std::atof(argv[++i]);
    } else if (arg == "--out" && i + 1 < argc) {
      options.out = argv[++i];
    } else if (arg == "--no-search") {
      options.search = false;
    } else if (arg == "--no-x11") {
      options.x11 = false;
    } else if (arg == "--sizes" && i + 1 < argc) {
      options.sizes.clear();
      std::stringstream list(argv[++i]);
      std::string item;
      while (std::getline(list, item, ',')) options.sizes.push_back(std::atoi(item.c_str()));
    } else {
      std::fprintf(stderr, "unknown suite option %s\n", arg.c_str());
      std::exit(64);
    }
  }
}


// ---- Measuring ----

using RunsBySize = std::map<int, std::vector<RunFigures>>;

struct Measurements {
  RunsBySize ours, x11, naive;
  std::map<int, std::vector<ScanFigures>> scan;
  std::vector<RunFigures> ours_paint10k, naive_paint10k, idle;
  // The limits' fill points, one per round, and the cost per comparison at each.
  std::vector<double> pointer_fills, dense_fills, pointer_fill_ns, dense_fill_ns;
};

Measurements Measure(const SuiteOptions& options) {
  Measurements m;
  for (int rep = 1; rep <= options.reps; ++rep) {
    std::fprintf(stderr, "round %d of %d\n", rep, options.reps);
    for (int s : options.sizes) {
      m.scan[s].push_back(MeasureScan(s));
      std::fprintf(stderr, "  limits %d: pointer list %.2f ns, dense array %.2f ns per comparison\n", s,
                   m.scan[s].back().pointer_ns, m.scan[s].back().dense_ns);
      m.ours[s].push_back(RunChild("ours", s, options, true));
      if (options.x11) m.x11[s].push_back(RunChild("ours", s, options, true, Where::RealWindow));
      m.naive[s].push_back(RunChild("naive", s, options, true));
    }
  }
  for (int rep = 1; rep <= options.reps; ++rep) {
    m.ours_paint10k.push_back(RunChild("ours", 10000, options, false));
    m.naive_paint10k.push_back(RunChild("naive", 10000, options, false));
    m.idle.push_back(RunChild("ours", 10, options, true));
  }
  for (int rep = 1; rep <= options.reps; ++rep) {
    double ns = 0;
    m.pointer_fills.push_back(ScanFillPoint(ScanLayout::PointerList, &ns));
    m.pointer_fill_ns.push_back(ns);
    m.dense_fills.push_back(ScanFillPoint(ScanLayout::DenseArray, &ns));
    m.dense_fill_ns.push_back(ns);
    std::fprintf(stderr, "fill points: pointer list %.0f, dense array %.0f\n", m.pointer_fills.back(), m.dense_fills.back());
  }
  return m;
}

// ---- Searching ----

// The largest s at which every timer still ticks at 9.5 Hz, by bisection between a holding s and a
// failing one, to about 2%. A probe holds when its median run of `repeats` (odd) holds; it stops
// as soon as a majority of its runs agree. `at` gets the median run of the last probe that held.
int LargestHolding(const std::string& kind, int holds, int fails, int repeats, const SuiteOptions& options,
                   std::optional<RunFigures>& at) {
  while (fails - holds > std::max(10, holds / 50)) {
    const int mid = (holds + fails) / 2;
    std::vector<RunFigures> runs;
    int holding = 0, failing = 0;
    while (2 * holding <= repeats && 2 * failing <= repeats) {
      runs.push_back(RunChild(kind, mid, options, true));
      (Holds(runs.back()) ? holding : failing) += 1;
    }
    if (2 * holding > repeats) {
      holds = mid;
      at = MedianRun(runs);
    } else {
      fails = mid;
    }
  }
  return holds;
}

// Brackets for a search from the table runs: the largest size that held in every round and the
// first that failed in every round, so one run disturbed by the other cores' load neither caps the
// search nor lifts it. In between, each probe of the search decides by its median run. No failing
// size (0) means nothing to search.
std::pair<int, int> Bracket(const RunsBySize& runs, const SuiteOptions& options, int floor) {
  int holds = floor, fails = 0;
  bool mixed = false;
  for (int s : options.sizes) {
    bool all_hold = true, all_fail = true;
    for (const RunFigures& run : runs.at(s)) {
      all_hold = all_hold && Holds(run);
      all_fail = all_fail && !Holds(run);
    }
    if (all_hold && !mixed && fails == 0) holds = s;
    if (!all_hold) mixed = true;
    if (all_fail && fails == 0) fails = s;
  }
  // None failing throughout, even at the largest size: search up to twice that size, so that the
  // figure is not capped by the sizes of the tables.
  if (fails == 0) fails = 2 * options.sizes.back();
  return {holds, fails};
}

// The largest s that holds, and the figures of a run there.
struct Holding {
  int s = 0;
  RunFigures at;
};

Holding Search(const std::string& kind, const RunsBySize& runs, const SuiteOptions& options) {
  const int repeats = std::max(1, options.reps) | 1;  // odd, so that a probe has a median run
  const auto [holds, fails] = Bracket(runs, options, 100);
  std::optional<RunFigures> at;
  Holding result;
  result.s = fails == 0 ? holds : LargestHolding(kind, holds, fails, repeats, options, at);
  if (!at) at = runs.count(result.s) ? MedianRun(runs.at(result.s)) : RunChild(kind, result.s, options, true);
  result.at = *at;
  return result;
}

// ---- Reporting ----

// The figures that the bars and the headlines take from all the runs.
struct Summary {
  double pointer_fill = 0, dense_fill = 0, pointer_fill_ns = 0, dense_fill_ns = 0;
  double ours_bytes = 0, x11_bytes = 0, x11_cache = 0, naive_bytes = 0;  // the largest median over the sizes
  double ours_exit = 0, naive_exit = 0;                                  // the worst single run
  double repaint = 0;                                                    // 10,000 labels, ours
  double idle_ticks = 0, idle_cpu = 0, idle_wakeups = 0;                 // s = 10
};

Summary Summarize(const Measurements& m, const SuiteOptions& options) {
  Summary sum;
  sum.pointer_fill = Median(m.pointer_fills);
  sum.dense_fill = Median(m.dense_fills);
  sum.pointer_fill_ns = Median(m.pointer_fill_ns);
  sum.dense_fill_ns = Median(m.dense_fill_ns);
  for (int s : options.sizes) {
    sum.ours_bytes = std::max(sum.ours_bytes, MedianOf(m.ours.at(s), &RunFigures::bytes_per_timer));
    sum.naive_bytes = std::max(sum.naive_bytes, MedianOf(m.naive.at(s), &RunFigures::bytes_per_timer));
    for (const RunFigures& run : m.ours.at(s)) sum.ours_exit = std::max(sum.ours_exit, run.close_exit_ms);
    for (const RunFigures& run : m.naive.at(s)) sum.naive_exit = std::max(sum.naive_exit, run.close_exit_ms);
    if (options.x11) {
      sum.x11_bytes = std::max(sum.x11_bytes, MedianOf(m.x11.at(s), &RunFigures::bytes_per_timer_run));
      for (const RunFigures& run : m.x11.at(s)) sum.x11_cache = std::max(sum.x11_cache, run.cache_bytes);
      for (const RunFigures& run : m.x11.at(s)) sum.ours_exit = std::max(sum.ours_exit, run.close_exit_ms);
    }
  }
  sum.repaint = MedianOf(m.ours_paint10k, &RunFigures::repaint_ms);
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
  std::string shown;
  double figure;
  Direction direction;
  double limit;
  const char* limit_format;  // the limit as printed, e.g. "%.0f B"
  bool Met() const { return direction == Direction::AtLeast ? figure >= limit : figure <= limit; }
};

std::vector<Bar> Bars(const Summary& sum, const Holding& ours, const Holding& naive, const SuiteOptions& options) {
  const double naive_ratio = naive.s > 0 ? static_cast<double>(ours.s) / naive.s : INFINITY;
  const double paint = options.search ? ours.at.paint_share : kNone;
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

void WriteRunTable(std::ostringstream& md, const char* title, const RunsBySize& runs, const SuiteOptions& options) {
  md << title
     << "| s | min Hz per timer | median Hz | Timer1 Hz | CPU s/s | in handlers | painting | rest | bytes per timer+label "
        "after set-up | after the loop | picture cache KB | full repaint ms | close to loop end ms | close to exit ms |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (int s : options.sizes) {
    const std::vector<RunFigures>& r = runs.at(s);
    const double handlers = MedianOf(r, &RunFigures::handler_share), paint = MedianOf(r, &RunFigures::paint_share);
    const bool ours_kind = !std::isnan(r.front().cache_bytes);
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
    const double ticks = MedianOf(m.ours.at(s), &RunFigures::ticks_per_s);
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
  if (!std::isnan(m.scan.at(options.sizes.front()).front().pointer_avx512_ns)) {
    md << "- With AVX-512, which the program is not built for (reported apart, not a bar), ns per comparison:";
    for (std::size_t i = 0; i < options.sizes.size(); ++i) {
      const int s = options.sizes[i];
      md << Printed(" s = %d pointer list %s, dense array %s", s,
                    Spread(m.scan.at(s), &ScanFigures::pointer_avx512_ns, "%.2f").c_str(),
                    Spread(m.scan.at(s), &ScanFigures::dense_avx512_ns, "%.2f").c_str())
         << (i + 1 < options.sizes.size() ? ";" : ".\n");
    }
  }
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
  md << Printed("- Full repaint of 10,000 labels: ours %s ms, naive %s ms.\n",
                Spread(m.ours_paint10k, &RunFigures::repaint_ms, "%.2f").c_str(),
                Spread(m.naive_paint10k, &RunFigures::repaint_ms, "%.2f").c_str());
  md << Printed("- Few timers (s = 10): %.0f ticks/s, CPU %.4f s/s (%.1f µs per tick), %.0f wake-ups/s of the GUI thread.\n",
                sum.idle_ticks, sum.idle_cpu, sum.idle_cpu * 1e6 / sum.idle_ticks, sum.idle_wakeups);
}

// The data of the plot (bench/plot.gp), one line per size.
void WriteTsv(const std::string& path, const Measurements& m, const SuiteOptions& options) {
  std::ofstream tsv(path);
  tsv << "# s ours_min_hz ours_median_hz ours_cpu pointer_hz pointer_cpu naive_min_hz naive_median_hz naive_cpu dense_hz "
         "dense_cpu x11_min_hz x11_cpu\n";
  for (int s : options.sizes) {
    const auto& ours = m.ours.at(s);
    const auto& naive = m.naive.at(s);
    const auto& scan = m.scan.at(s);
    tsv << s << ' ' << MedianOf(ours, &RunFigures::min_hz) << ' ' << MedianOf(ours, &RunFigures::median_hz) << ' '
        << MedianOf(ours, &RunFigures::cpu) << ' ' << MedianOf(scan, &ScanFigures::pointer_hz) << ' '
        << MedianOf(scan, &ScanFigures::pointer_cpu) << ' ' << MedianOf(naive, &RunFigures::min_hz) << ' '
        << MedianOf(naive, &RunFigures::median_hz) << ' ' << MedianOf(naive, &RunFigures::cpu) << ' '
        << MedianOf(scan, &ScanFigures::dense_hz) << ' ' << MedianOf(scan, &ScanFigures::dense_cpu) << ' '
        << (options.x11 ? MedianOf(m.x11.at(s), &RunFigures::min_hz) : 0) << ' '
        << (options.x11 ? MedianOf(m.x11.at(s), &RunFigures::cpu) : 0) << '\n';
  }
}

}  // namespace

int RunSuite(int argc, char** argv) {
  SuiteOptions options;
  ParseOptions(argc, argv, options);
  mkdir(options.out.c_str(), 0755);
  std::unique_ptr<XSession> x_session;
  if (options.x11) x_session = std::make_unique<XSession>();

  const Measurements m = Measure(options);
  Holding ours, naive;
  if (options.search) {
    ours = Search("ours", m.ours, options);
    naive = Search("naive", m.naive, options);
  }
  const Summary sum = Summarize(m, options);

  std::ostringstream md;
  md << "Pinned to one core; " << options.reps << " rounds, each figure the median with the range over the rounds in "
     << "brackets. Window " << options.window << " s after " << options.warm << " s of warm-up.\n\n";
  WriteTables(md, m, options);
  WriteBars(md, Bars(sum, ours, naive, options));
  WriteHeadlines(md, m, sum, ours, naive, options);
  std::ofstream(options.out + "/results.md") << md.str();
  WriteTsv(options.out + "/results.tsv", m, options);
  std::printf("%s", md.str().c_str());
  return 0;
}
