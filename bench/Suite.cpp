// Runs every measurement in a process of its own, side by side, and prints the tables.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Measure.h"
#include "Options.h"

namespace {

using Values = std::map<std::string, double>;

struct SuiteOptions {
  int reps = 3;
  double warm = 1.0;
  double window = 4.0;
  std::vector<int> sizes = {1000, 2000, 4000, 8000, 16000};
  std::string out = "bench-results";
  bool search = true;
};

constexpr double kHoldHz = 9.5;

std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  Check(n > 0, "the benchmark finds its own executable");
  return std::string(path, static_cast<std::size_t>(n));
}

// Runs one measurement in a child process. The time to the child's end is taken here, where the
// child's exit is seen, against the moment the child posted its close request.
Values RunChild(const std::string& kind, int s, const SuiteOptions& options, bool loop) {
  std::ostringstream command;
  command << SelfPath() << ' ' << kind << ' ' << s << " --warm " << options.warm << " --window " << options.window;
  if (!loop) command << " --no-loop";
  std::fprintf(stderr, "  %s %d%s ...", kind.c_str(), s, loop ? "" : " (no loop)");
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
  Values values = Figures::Parse(result);
  if (loop) values["close_exit_ms"] = (static_cast<double>(ended) - values["close_posted_ns"]) / 1e6;
  if (loop) {
    std::fprintf(stderr, " min %.2f Hz, median %.2f Hz, cpu %.2f, exit %.0f ms\n", values["min_hz"], values["median_hz"],
                 values["cpu"], values["close_exit_ms"]);
  } else {
    std::fprintf(stderr, " %.0f B/timer, repaint %.2f ms\n", values["bytes_per_timer"], values["repaint_ms"]);
  }
  return values;
}

bool Holds(const Values& values) { return values.at("min_hz") >= kHoldHz; }

// The largest s at which every timer still ticks at 9.5 Hz, by bisection between a holding s and a
// failing one, to about 2%.
int LargestHolding(const std::string& kind, int holds, int fails, const SuiteOptions& options, Values* at) {
  while (fails - holds > std::max(10, holds / 50)) {
    const int mid = (holds + fails) / 2;
    Values values = RunChild(kind, mid, options, true);
    if (Holds(values)) {
      holds = mid;
      *at = values;
    } else {
      fails = mid;
    }
  }
  return holds;
}

// The s at which the scan alone, at 10 ticks a second per timer, takes exactly one core.
int ScanFillPoint(double* ns_at) {
  int lo = 100, hi = 100000;
  while (hi - lo > std::max(10, lo / 200)) {
    const int mid = (lo + hi) / 2;
    const double ns = ScanNsPerComparison(mid, 0.3);
    if (10.0 * mid * (2.0 * mid + 3) * ns / 1e9 <= 1.0) {
      lo = mid;
      *ns_at = ns;
    } else {
      hi = mid;
    }
  }
  return lo;
}

Values ScanValues(int s) {
  Values values;
  const double ns = ScanNsPerComparison(s, 0.5);
  const double cpu = 10.0 * s * (2.0 * s + 3) * ns / 1e9;
  values["ns_per_comparison"] = ns;
  values["cpu_at_10hz"] = cpu;
  values["hz"] = cpu > 1 ? 10.0 / cpu : 10.0;
  values["cpu"] = std::min(1.0, cpu);
  return values;
}

double MedianOf(const std::vector<Values>& runs, const std::string& key) {
  std::vector<double> v;
  for (const Values& r : runs) v.push_back(r.at(key));
  return Median(v);
}

std::string Spread(const std::vector<Values>& runs, const std::string& key, const char* format) {
  std::vector<double> v;
  for (const Values& r : runs) v.push_back(r.at(key));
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

}  // namespace

int RunSuite(int argc, char** argv) {
  SuiteOptions options;
  ParseOptions(argc, argv, options);
  mkdir(options.out.c_str(), 0755);

  std::map<int, std::vector<Values>> ours, naive, scan;
  for (int rep = 1; rep <= options.reps; ++rep) {
    std::fprintf(stderr, "round %d of %d\n", rep, options.reps);
    for (int s : options.sizes) {
      scan[s].push_back(ScanValues(s));
      std::fprintf(stderr, "  scan %d: %.2f ns per comparison\n", s, scan[s].back().at("ns_per_comparison"));
      ours[s].push_back(RunChild("ours", s, options, true));
      naive[s].push_back(RunChild("naive", s, options, true));
    }
  }
  std::vector<Values> ours_paint10k, naive_paint10k, idle;
  for (int rep = 1; rep <= options.reps; ++rep) {
    ours_paint10k.push_back(RunChild("ours", 10000, options, false));
    naive_paint10k.push_back(RunChild("naive", 10000, options, false));
    idle.push_back(RunChild("ours", 10, options, true));
  }

  double fill_ns = 0;
  const int fill = ScanFillPoint(&fill_ns);
  std::fprintf(stderr, "scan alone fills one core at s = %d (%.2f ns per comparison)\n", fill, fill_ns);

  // Brackets for the searches from the table runs: the largest size that held in every round and
  // the next one that did not.
  auto bracket = [&](std::map<int, std::vector<Values>>& runs, int floor) {
    int holds = floor, fails = 0;
    for (int s : options.sizes) {
      bool all = true;
      for (const Values& v : runs[s]) all = all && Holds(v);
      if (all && fails == 0) holds = s;
      if (!all && fails == 0) fails = s;
    }
    return std::pair<int, int>(holds, fails);
  };
  int ours_hold = 0, naive_hold = 0;
  Values ours_at, naive_at;
  if (options.search) {
    auto [oh, of] = bracket(ours, 100);
    auto [nh, nf] = bracket(naive, 100);
    ours_hold = of == 0 ? oh : LargestHolding("ours", oh, of, options, &ours_at);
    naive_hold = nf == 0 ? nh : LargestHolding("naive", nh, nf, options, &naive_at);
    if (ours_at.empty()) ours_at = RunChild("ours", ours_hold, options, true);
    if (naive_at.empty()) naive_at = RunChild("naive", naive_hold, options, true);
  }

  std::ostringstream md;
  md << "Pinned to one core; " << options.reps << " rounds, each figure the median with the range over the rounds in "
     << "brackets. Window " << options.window << " s after " << options.warm << " s of warm-up.\n\n";
  md << "### Ours (the real form, offscreen)\n\n"
     << "| s | min Hz per timer | median Hz | Timer1 Hz | CPU s/s | in handlers | painting | rest | bytes per timer+label "
        "| full repaint ms | close to loop end ms | close to exit ms |\n"
     << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  auto row = [&](std::ostringstream& out, int s, const std::vector<Values>& runs) {
    const double handlers = MedianOf(runs, "handler_share"), paint = MedianOf(runs, "paint_share");
    char rest[32];
    std::snprintf(rest, sizeof rest, "%.0f%%", 100 * std::max(0.0, 1 - handlers - paint));
    out << "| " << s << " | " << Spread(runs, "min_hz", "%.2f") << " | " << Spread(runs, "median_hz", "%.2f") << " | "
        << Spread(runs, "timer1_hz", "%.1f") << " | " << Spread(runs, "cpu", "%.2f") << " | "
        << Spread(runs, "handler_share", "%.3f") << " | " << Spread(runs, "paint_share", "%.3f") << " | " << rest << " | "
        << Spread(runs, "bytes_per_timer", "%.0f") << " | " << Spread(runs, "repaint_ms", "%.2f") << " | "
        << Spread(runs, "close_loop_ms", "%.1f") << " | " << Spread(runs, "close_exit_ms", "%.1f") << " |\n";
  };
  for (int s : options.sizes) row(md, s, ours[s]);
  md << "\n### Naive Qt (a QTimer and a QLabel per timer, findChild by name)\n\n"
     << "| s | min Hz per timer | median Hz | Timer1 Hz | CPU s/s | in handlers | painting | rest | bytes per timer+label "
        "| full repaint ms | close to loop end ms | close to exit ms |\n"
     << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (int s : options.sizes) row(md, s, naive[s]);
  md << "\n### The name scan alone (2s+3 comparisons per tick)\n\n"
     << "| s | ns per comparison | CPU s/s at 10 Hz per timer | Hz per timer on one core |\n|---|---|---|---|\n";
  for (int s : options.sizes) {
    md << "| " << s << " | " << Spread(scan[s], "ns_per_comparison", "%.2f") << " | " << Spread(scan[s], "cpu_at_10hz", "%.2f")
       << " | " << Spread(scan[s], "hz", "%.2f") << " |\n";
  }

  // Ours against the scan alone at the same ticks: what the handlers' scan would cost by itself.
  md << "\n### Ours against the scan alone, per delivered tick\n\n"
     << "| s | ticks/s delivered | scan alone for those ticks, CPU s/s | ours, CPU s/s | ours / scan alone |\n"
     << "|---|---|---|---|---|\n";
  for (int s : options.sizes) {
    const double ticks = MedianOf(ours[s], "ticks_per_s");
    const double scan_cpu = ticks * (2.0 * s + 3) * MedianOf(scan[s], "ns_per_comparison") / 1e9;
    const double cpu = MedianOf(ours[s], "cpu");
    char text[256];
    std::snprintf(text, sizeof text, "| %d | %.0f | %.3f | %.3f | %.2f |\n", s, ticks, scan_cpu, cpu, cpu / scan_cpu);
    md << text;
  }

  md << "\n### Headlines\n\n";
  char text[512];
  if (options.search) {
    std::snprintf(text, sizeof text,
                  "- Largest s with every timer at 9.5 Hz or more: ours %d, naive %d; the scan alone fills one core at "
                  "%d (%.2f ns per comparison). Ours / scan alone = %.2f (bar 0.90); ours / naive = %.1f (bar 4).\n",
                  ours_hold, naive_hold, fill, fill_ns, static_cast<double>(ours_hold) / fill,
                  static_cast<double>(ours_hold) / std::max(1, naive_hold));
    md << text;
    std::snprintf(text, sizeof text,
                  "- At ours' limit (s = %d): min %.2f Hz, CPU %.2f s/s, handlers %.1f%%, painting %.1f%% (bar 10%%), "
                  "%.0f paints/s, close to exit %.0f ms. At naive's limit (s = %d): CPU %.2f, painting %.1f%%.\n",
                  ours_hold, ours_at["min_hz"], ours_at["cpu"], 100 * ours_at["handler_share"], 100 * ours_at["paint_share"],
                  ours_at["paints_per_s"], ours_at["close_exit_ms"], naive_hold, naive_at["cpu"], 100 * naive_at["paint_share"]);
    md << text;
  }
  double ours_bytes = 0, naive_bytes = 0, ours_exit = 0, naive_exit = 0;
  for (int s : options.sizes) {
    ours_bytes = std::max(ours_bytes, MedianOf(ours[s], "bytes_per_timer"));
    naive_bytes = std::max(naive_bytes, MedianOf(naive[s], "bytes_per_timer"));
    for (const Values& v : ours[s]) ours_exit = std::max(ours_exit, v.at("close_exit_ms"));
    for (const Values& v : naive[s]) naive_exit = std::max(naive_exit, v.at("close_exit_ms"));
  }
  std::snprintf(text, sizeof text,
                "- Memory per spawned timer with its label, largest median over the sizes: ours %.0f B (bar 256), naive "
                "%.0f B (%.1f times ours).\n",
                ours_bytes, naive_bytes, naive_bytes / ours_bytes);
  md << text;
  std::snprintf(text, sizeof text,
                "- Close request to process end, worst single run over all sizes: ours %.0f ms (bar 100), naive %.0f ms.\n",
                ours_exit, naive_exit);
  md << text;
  std::snprintf(text, sizeof text,
                "- Full repaint of 10,000 labels: ours %s ms (bar 10), naive %s ms.\n",
                Spread(ours_paint10k, "repaint_ms", "%.2f").c_str(), Spread(naive_paint10k, "repaint_ms", "%.2f").c_str());
  md << text;
  const double idle_ticks = MedianOf(idle, "ticks_per_s") + MedianOf(idle, "timer1_hz");
  std::snprintf(text, sizeof text,
                "- Few timers (s = 10): %.0f ticks/s, CPU %.4f s/s (%.1f µs per tick), %.0f wake-ups/s of the GUI thread.\n",
                idle_ticks, MedianOf(idle, "cpu"), MedianOf(idle, "cpu") * 1e6 / idle_ticks, MedianOf(idle, "wakeups_per_s"));
  md << text;

  std::ofstream(options.out + "/results.md") << md.str();
  std::ofstream tsv(options.out + "/results.tsv");
  tsv << "# s ours_min_hz ours_median_hz ours_cpu scan_hz scan_cpu naive_min_hz naive_median_hz naive_cpu\n";
  for (int s : options.sizes) {
    tsv << s << ' ' << MedianOf(ours[s], "min_hz") << ' ' << MedianOf(ours[s], "median_hz") << ' ' << MedianOf(ours[s], "cpu")
        << ' ' << MedianOf(scan[s], "hz") << ' ' << MedianOf(scan[s], "cpu") << ' ' << MedianOf(naive[s], "min_hz") << ' '
        << MedianOf(naive[s], "median_hz") << ' ' << MedianOf(naive[s], "cpu") << '\n';
  }
  std::printf("%s", md.str().c_str());
  return 0;
}
