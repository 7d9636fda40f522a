// Runs every measurement in a process of its own, side by side, and prints the tables. The suite
// measures (Measure), offscreen and, in a virtual display of its own (XSession), in a real window;
// searches for the largest s that holds (Search); and reports (SuiteReport.cpp). The figures travel
// in the structs of SuiteFigures.h.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Measure.h"
#include "Options.h"
#include "SuiteFigures.h"
#include "XSession.h"

namespace {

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

// A figure as the old command line gave it: what operator<< writes for a double.
std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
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

// Runs the program's arguments (no shell: a path with spaces, quotes or "$(" is one argument)
// and returns what it wrote to standard output and its wait status.
std::pair<std::string, int> RunCapture(std::vector<std::string> args) {
  int fds[2];
  Check(pipe(fds) == 0, "a pipe for a measurement's output");
  const pid_t pid = fork();
  Check(pid >= 0, "a measurement process starts");
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string output;
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return {output, status};
}

RunFigures RunChild(const std::string& kind, int s, const SuiteOptions& options, bool loop,
                    Where where = Where::Offscreen) {
  std::vector<std::string> args = {SelfPath(), kind, std::to_string(s), "--warm", Number(options.warm), "--window",
                                   Number(options.window)};
  if (!loop) args.emplace_back("--no-loop");
  if (where == Where::RealWindow) args.emplace_back("--x11");
  std::fprintf(stderr, "  %s %d%s%s ...", kind.c_str(), s, where == Where::RealWindow ? " in a real window" : "",
               loop ? "" : " (no loop)");
  std::fflush(stderr);
  const auto [output, status] = RunCapture(std::move(args));
  std::string result;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("result ", 0) == 0) result = line + '\n';
  }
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
// failing one, to half a percent: as fine as the pointer list's fill point beside which it is
// reported, so that a ratio of the two near 1 is not decided by where the steps fall. A probe holds
// when its median run of `repeats` (odd) holds; it stops as soon as a majority of its runs agree.
// `at` gets the median run of the last probe that held.
int LargestHolding(const std::string& kind, int holds, int fails, int repeats, const SuiteOptions& options,
                   std::optional<RunFigures>& at) {
  while (fails - holds > std::max(10, holds / 200)) {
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
  const std::string md = Report(m, ours, naive, options);
  std::ofstream(options.out + "/results.md") << md;
  WriteTsv(options.out + "/results.tsv", m, options);
  std::printf("%s", md.c_str());
  return 0;
}
