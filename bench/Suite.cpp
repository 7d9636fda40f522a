// Runs every measurement in a process of its own, side by side, and prints the tables.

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
#include <fstream>
#include <map>
#include <memory>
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
  std::vector<int> sizes = {1000, 2000, 4000, 8000};
  std::string out = "bench-results";
  bool search = true;
  bool x11 = true;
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
enum class Where { Offscreen, RealWindow };

Values RunChild(const std::string& kind, int s, const SuiteOptions& options, bool loop, Where where = Where::Offscreen) {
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

// The run whose minimum rate is the median one, for the figures reported at a size.
Values MedianRun(std::vector<Values> runs) {
  std::sort(runs.begin(), runs.end(), [](const Values& a, const Values& b) { return a.at("min_hz") < b.at("min_hz"); });
  return runs[runs.size() / 2];
}

// The largest s at which every timer still ticks at 9.5 Hz, by bisection between a holding s and a
// failing one, to about 2%. A probe holds when its median run of `repeats` (odd) holds; it stops
// as soon as a majority of its runs agree.
int LargestHolding(const std::string& kind, int holds, int fails, int repeats, const SuiteOptions& options, Values* at) {
  while (fails - holds > std::max(10, holds / 50)) {
    const int mid = (holds + fails) / 2;
    std::vector<Values> runs;
    int holding = 0, failing = 0;
    while (2 * holding <= repeats && 2 * failing <= repeats) {
      runs.push_back(RunChild(kind, mid, options, true));
      (Holds(runs.back()) ? holding : failing) += 1;
    }
    if (2 * holding > repeats) {
      holds = mid;
      *at = MedianRun(runs);
    } else {
      fails = mid;
    }
  }
  return holds;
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

double MedianOf(const std::vector<Values>& runs, const std::string& key) {
  std::vector<double> v;
  for (const Values& r : runs) v.push_back(r.at(key));
  return Median(v);
}

std::vector<Values> Scaled(std::vector<Values> runs, const std::string& key, double factor) {
  for (Values& r : runs) r[key] *= factor;
  return runs;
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

}  // namespace

int RunSuite(int argc, char** argv) {
  SuiteOptions options;
  ParseOptions(argc, argv, options);
  mkdir(options.out.c_str(), 0755);
  std::unique_ptr<XSession> x_session;
  if (options.x11) x_session = std::make_unique<XSession>();

  std::map<int, std::vector<Values>> ours, x11, naive, scan;
  for (int rep = 1; rep <= options.reps; ++rep) {
    std::fprintf(stderr, "round %d of %d\n", rep, options.reps);
    for (int s : options.sizes) {
      scan[s].push_back(ScanLimitFigures(s));
      std::fprintf(stderr, "  limits %d: pointer list %.2f ns, dense array %.2f ns per comparison\n", s,
                   scan[s].back().at("pointer_ns"), scan[s].back().at("dense_ns"));
      ours[s].push_back(RunChild("ours", s, options, true));
      if (options.x11) x11[s].push_back(RunChild("ours", s, options, true, Where::RealWindow));
      naive[s].push_back(RunChild("naive", s, options, true));
    }
  }
  std::vector<Values> ours_paint10k, naive_paint10k, idle;
  for (int rep = 1; rep <= options.reps; ++rep) {
    ours_paint10k.push_back(RunChild("ours", 10000, options, false));
    naive_paint10k.push_back(RunChild("naive", 10000, options, false));
    idle.push_back(RunChild("ours", 10, options, true));
  }

  // The limits' fill points, each the median over the rounds.
  std::vector<double> pointer_fills, dense_fills, pointer_fill_ns, dense_fill_ns;
  for (int rep = 1; rep <= options.reps; ++rep) {
    double ns = 0;
    pointer_fills.push_back(ScanFillPoint(ScanLayout::PointerList, &ns));
    pointer_fill_ns.push_back(ns);
    dense_fills.push_back(ScanFillPoint(ScanLayout::DenseArray, &ns));
    dense_fill_ns.push_back(ns);
    std::fprintf(stderr, "fill points: pointer list %.0f, dense array %.0f\n", pointer_fills.back(), dense_fills.back());
  }
  const double pointer_fill = Median(pointer_fills), dense_fill = Median(dense_fills);

  // Brackets for the searches from the table runs: the largest size that held in every round and
  // the first that failed in every round, so one run disturbed by the other cores' load neither
  // caps the search nor lifts it. In between, each probe of the search decides by its median run.
  auto bracket = [&](std::map<int, std::vector<Values>>& runs, int floor) {
    int holds = floor, fails = 0;
    bool mixed = false;
    for (int s : options.sizes) {
      bool all_hold = true, all_fail = true;
      for (const Values& v : runs[s]) {
        all_hold = all_hold && Holds(v);
        all_fail = all_fail && !Holds(v);
      }
      if (all_hold && !mixed && fails == 0) holds = s;
      if (!all_hold) mixed = true;
      if (all_fail && fails == 0) fails = s;
    }
    // None failing throughout, even at the largest size: search up to twice that size, so that the
    // figure is not capped by the sizes of the tables.
    if (fails == 0) fails = 2 * options.sizes.back();
    return std::pair<int, int>(holds, fails);
  };
  int ours_hold = 0, naive_hold = 0;
  Values ours_at, naive_at;
  if (options.search) {
    const int repeats = std::max(1, options.reps) | 1;  // odd, so that a probe has a median run
    auto [oh, of] = bracket(ours, 100);
    auto [nh, nf] = bracket(naive, 100);
    ours_hold = of == 0 ? oh : LargestHolding("ours", oh, of, repeats, options, &ours_at);
    naive_hold = nf == 0 ? nh : LargestHolding("naive", nh, nf, repeats, options, &naive_at);
    if (ours_at.empty()) ours_at = ours.count(ours_hold) ? MedianRun(ours[ours_hold]) : RunChild("ours", ours_hold, options, true);
    if (naive_at.empty()) {
      naive_at = naive.count(naive_hold) ? MedianRun(naive[naive_hold]) : RunChild("naive", naive_hold, options, true);
    }
  }

  std::ostringstream md;
  md << "Pinned to one core; " << options.reps << " rounds, each figure the median with the range over the rounds in "
     << "brackets. Window " << options.window << " s after " << options.warm << " s of warm-up.\n\n";
  const char* header =
      "| s | min Hz per timer | median Hz | Timer1 Hz | CPU s/s | in handlers | painting | rest | bytes per timer+label "
      "after set-up | after the loop | picture cache KB | full repaint ms | close to loop end ms | close to exit ms |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  auto row = [&](std::ostringstream& out, int s, const std::vector<Values>& runs) {
    const double handlers = MedianOf(runs, "handler_share"), paint = MedianOf(runs, "paint_share");
    char rest[32];
    std::snprintf(rest, sizeof rest, "%.0f%%", 100 * std::max(0.0, 1 - handlers - paint));
    const bool ours_kind = runs.front().count("cache_bytes") > 0;
    out << "| " << s << " | " << Spread(runs, "min_hz", "%.2f") << " | " << Spread(runs, "median_hz", "%.2f") << " | "
        << Spread(runs, "timer1_hz", "%.1f") << " | " << Spread(runs, "cpu", "%.2f") << " | "
        << Spread(runs, "handler_share", "%.3f") << " | " << Spread(runs, "paint_share", "%.3f") << " | " << rest << " | "
        << Spread(runs, "bytes_per_timer", "%.0f") << " | "
        << (ours_kind ? Spread(runs, "bytes_per_timer_run", "%.0f") : "") << " | "
        << (ours_kind ? Spread(Scaled(runs, "cache_bytes", 1.0 / 1024), "cache_bytes", "%.1f") : "") << " | "
        << Spread(runs, "repaint_ms", "%.2f") << " | " << Spread(runs, "close_loop_ms", "%.1f") << " | "
        << Spread(runs, "close_exit_ms", "%.1f") << " |\n";
  };
  md << "### Ours (the real form, offscreen)\n\n" << header;
  for (int s : options.sizes) row(md, s, ours[s]);
  if (options.x11) {
    md << "\n### Ours in a real window (Xvfb with openbox), labels showing changing numbers\n\n" << header;
    for (int s : options.sizes) row(md, s, x11[s]);
  }
  md << "\n### Naive Qt (a QTimer and a QLabel per timer, findChild by name)\n\n" << header;
  for (int s : options.sizes) row(md, s, naive[s]);
  md << "\n### The two limits of the name scan (2s+3 comparisons per tick)\n\n"
     << "| s | pointer list: ns per comparison | CPU s/s at 10 Hz | Hz on one core | dense array: ns per comparison "
        "| CPU s/s at 10 Hz | Hz on one core |\n|---|---|---|---|---|---|---|\n";
  for (int s : options.sizes) {
    md << "| " << s << " | " << Spread(scan[s], "pointer_ns", "%.2f") << " | " << Spread(scan[s], "pointer_cpu_at_10hz", "%.2f")
       << " | " << Spread(scan[s], "pointer_hz", "%.2f") << " | " << Spread(scan[s], "dense_ns", "%.2f") << " | "
       << Spread(scan[s], "dense_cpu_at_10hz", "%.2f") << " | " << Spread(scan[s], "dense_hz", "%.2f") << " |\n";
  }

  // Ours against the limits at the same ticks: what the scan alone would cost in each layout.
  md << "\n### Ours against the limits, per delivered tick\n\n"
     << "| s | ticks/s delivered | ours, CPU s/s | pointer list for those ticks, CPU s/s | ours / pointer list | "
        "dense array, CPU s/s | ours / dense array |\n|---|---|---|---|---|---|---|\n";
  for (int s : options.sizes) {
    const double ticks = MedianOf(ours[s], "ticks_per_s");
    const double pointer_cpu = ticks * (2.0 * s + 3) * MedianOf(scan[s], "pointer_ns") / 1e9;
    const double dense_cpu = ticks * (2.0 * s + 3) * MedianOf(scan[s], "dense_ns") / 1e9;
    const double cpu = MedianOf(ours[s], "cpu");
    char text[256];
    std::snprintf(text, sizeof text, "| %d | %.0f | %.3f | %.3f | %.2f | %.3f | %.2f |\n", s, ticks, cpu, pointer_cpu,
                  cpu / pointer_cpu, dense_cpu, cpu / dense_cpu);
    md << text;
  }

  // The figures against their limits.
  double ours_bytes = 0, x11_bytes = 0, x11_cache = 0, naive_bytes = 0, ours_exit = 0, naive_exit = 0;
  for (int s : options.sizes) {
    ours_bytes = std::max(ours_bytes, MedianOf(ours[s], "bytes_per_timer"));
    naive_bytes = std::max(naive_bytes, MedianOf(naive[s], "bytes_per_timer"));
    for (const Values& v : ours[s]) ours_exit = std::max(ours_exit, v.at("close_exit_ms"));
    for (const Values& v : naive[s]) naive_exit = std::max(naive_exit, v.at("close_exit_ms"));
    if (options.x11) {
      x11_bytes = std::max(x11_bytes, MedianOf(x11[s], "bytes_per_timer_run"));
      for (const Values& v : x11[s]) x11_cache = std::max(x11_cache, v.at("cache_bytes"));
      for (const Values& v : x11[s]) ours_exit = std::max(ours_exit, v.at("close_exit_ms"));
    }
  }
  const double repaint = MedianOf(ours_paint10k, "repaint_ms");
  const double idle_ticks = MedianOf(idle, "ticks_per_s") + MedianOf(idle, "timer1_hz");
  md << "\n### The bars\n\n| figure | measured | limit | |\n|---|---|---|---|\n";
  char text[512];
  auto bar = [&](const char* figure, const std::string& measured, const std::string& limit, bool met) {
    md << "| " << figure << " | " << measured << " | " << limit << " | " << (met ? "met" : "NOT MET") << " |\n";
  };
  auto fmt = [&](const char* format, auto... args) {
    std::snprintf(text, sizeof text, format, args...);
    return std::string(text);
  };
  if (options.search) {
    bar("largest s with every timer at 9.5 Hz", fmt("%d", ours_hold), fmt("≥ %.0f (0.8 of the pointer list's)", 0.8 * pointer_fill),
        ours_hold >= 0.8 * pointer_fill);
    bar("… against the pointer list's fill point", fmt("%d / %.0f = %.2f", ours_hold, pointer_fill, ours_hold / pointer_fill),
        "≥ 0.80", ours_hold >= 0.8 * pointer_fill);
    bar("… against the naive version's", fmt("%d / %d = %.1f", ours_hold, naive_hold, static_cast<double>(ours_hold) / std::max(1, naive_hold)),
        "≥ 8", ours_hold >= 8 * naive_hold);
    bar("painting at ours' limit", fmt("%.1f%% at s = %d", 100 * ours_at["paint_share"], ours_hold), "≤ 10%",
        ours_at["paint_share"] <= 0.10);
  }
  if (options.x11) {
    bar("memory per spawned timer with its label in a real window, after the loop", fmt("%.0f B", x11_bytes), "≤ 320 B",
        x11_bytes <= 320);
    bar("the picture cache, largest in any real-window run", fmt("%.0f KB", x11_cache / 1024), "≤ 1024 KB",
        x11_cache <= 1024 * 1024);
  }
  bar("memory per spawned timer with its label offscreen, after set-up", fmt("%.0f B", ours_bytes), "≤ 256 B",
      ours_bytes <= 256);
  bar("close request to process end, worst run", fmt("%.0f ms", ours_exit), "≤ 100 ms", ours_exit <= 100);
  bar("full repaint of 10,000 labels", fmt("%.2f ms", repaint), "≤ 10 ms", repaint <= 10);
  bar("few timers (s = 10): wake-ups of the GUI thread per tick",
      fmt("%.0f wake-ups/s for %.0f ticks/s, CPU %.4f s/s", MedianOf(idle, "wakeups_per_s"), idle_ticks, MedianOf(idle, "cpu")),
      "≤ 1 per tick", MedianOf(idle, "wakeups_per_s") <= idle_ticks);

  md << "\n### Headlines\n\n";
  md << fmt("- The limits fill one core at: pointer list %.0f (%.2f ns per comparison), dense array %.0f (%.2f ns).\n",
            pointer_fill, Median(pointer_fill_ns), dense_fill, Median(dense_fill_ns));
  if (scan[options.sizes.front()].front().count("pointer_avx512_ns") > 0) {
    md << "- With AVX-512, which the program is not built for (reported apart, not a bar), ns per comparison:";
    for (std::size_t i = 0; i < options.sizes.size(); ++i) {
      const int s = options.sizes[i];
      md << fmt(" s = %d pointer list %s, dense array %s", s, Spread(scan[s], "pointer_avx512_ns", "%.2f").c_str(),
                Spread(scan[s], "dense_avx512_ns", "%.2f").c_str())
         << (i + 1 < options.sizes.size() ? ";" : ".\n");
    }
  }
  if (options.search) {
    md << fmt("- Largest s with every timer at 9.5 Hz or more: ours %d, naive %d.\n", ours_hold, naive_hold);
    md << fmt("- At ours' limit (s = %d): min %.2f Hz, CPU %.2f s/s, handlers %.1f%%, painting %.1f%%, %.0f paints/s, close "
              "to exit %.0f ms. At naive's limit (s = %d): CPU %.2f, painting %.1f%%.\n",
              ours_hold, ours_at["min_hz"], ours_at["cpu"], 100 * ours_at["handler_share"], 100 * ours_at["paint_share"],
              ours_at["paints_per_s"], ours_at["close_exit_ms"], naive_hold, naive_at["cpu"], 100 * naive_at["paint_share"]);
  }
  md << fmt("- Memory per spawned timer with its label, largest median over the sizes: ours %.0f B offscreen after set-up, "
            "%.0f B in a real window after the loop; naive %.0f B.\n",
            ours_bytes, x11_bytes, naive_bytes);
  md << fmt("- Close request to process end, worst single run over all sizes: ours %.0f ms, naive %.0f ms.\n", ours_exit,
            naive_exit);
  md << fmt("- Full repaint of 10,000 labels: ours %s ms, naive %s ms.\n", Spread(ours_paint10k, "repaint_ms", "%.2f").c_str(),
            Spread(naive_paint10k, "repaint_ms", "%.2f").c_str());
  md << fmt("- Few timers (s = 10): %.0f ticks/s, CPU %.4f s/s (%.1f µs per tick), %.0f wake-ups/s of the GUI thread.\n",
            idle_ticks, MedianOf(idle, "cpu"), MedianOf(idle, "cpu") * 1e6 / idle_ticks, MedianOf(idle, "wakeups_per_s"));

  std::ofstream(options.out + "/results.md") << md.str();
  std::ofstream tsv(options.out + "/results.tsv");
  tsv << "# s ours_min_hz ours_median_hz ours_cpu pointer_hz pointer_cpu naive_min_hz naive_median_hz naive_cpu dense_hz "
         "dense_cpu x11_min_hz x11_cpu\n";
  for (int s : options.sizes) {
    tsv << s << ' ' << MedianOf(ours[s], "min_hz") << ' ' << MedianOf(ours[s], "median_hz") << ' ' << MedianOf(ours[s], "cpu")
        << ' ' << MedianOf(scan[s], "pointer_hz") << ' ' << MedianOf(scan[s], "pointer_cpu") << ' '
        << MedianOf(naive[s], "min_hz") << ' ' << MedianOf(naive[s], "median_hz") << ' ' << MedianOf(naive[s], "cpu") << ' '
        << MedianOf(scan[s], "dense_hz") << ' ' << MedianOf(scan[s], "dense_cpu") << ' '
        << (options.x11 ? MedianOf(x11[s], "min_hz") : 0) << ' ' << (options.x11 ? MedianOf(x11[s], "cpu") : 0) << '\n';
  }
  std::printf("%s", md.str().c_str());
  return 0;
}
