// satovi_bench: the benchmark's entry.
//
//   satovi_bench suite [--reps N] [--warm S] [--window S] [--sizes a,b,...] [--out DIR] [--no-search]
//   satovi_bench ours|naive SPAWNED [--warm S] [--window S] [--no-loop] [--x11]
//   satovi_bench ours SPAWNED --accessible ...: the same with accessibility on and a screen reader
//   satovi_bench ours SPAWNED --handler: after the set-up, the spawned timers' handler called
//     directly against the pointer list's scan, in alternating rounds (ns per comparison)
//   satovi_bench ours SPAWNED --trace FILE: the loop run, every tick written to FILE as it ran
//   satovi_bench scan SPAWNED
//
// The suite runs each measurement in a process of its own and prints the tables; the other modes
// are those processes, each printing one line of figures. With --x11 a run uses the display in
// DISPLAY, which must have a window manager; otherwise Qt's offscreen platform.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Options.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: satovi_bench suite [--reps N] [--warm S] [--window S] [--sizes a,b] [--out DIR] [--no-search]\n"
               "       satovi_bench ours|naive SPAWNED [--warm S] [--window S] [--no-loop] [--x11] [--accessible|--handler|--trace FILE (ours)]\n"
               "       satovi_bench scan SPAWNED\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  if (mode == "suite") return RunSuite(argc, argv);
  if (argc < 3) return Usage();
  RunOptions options;
  options.spawned = std::atoi(argv[2]);
  if (options.spawned < 1) return Usage();
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--warm" && i + 1 < argc) {
      options.warm = std::atof(argv[++i]);
    } else if (arg == "--window" && i + 1 < argc) {
      options.window = std::atof(argv[++i]);
    } else if (arg == "--no-loop") {
      options.loop = false;
    } else if (arg == "--handler" && mode == "ours") {
      options.loop = false;
      options.handler_only = true;
    } else if (arg == "--trace" && mode == "ours" && i + 1 < argc) {
      options.trace = argv[++i];
    } else if (arg == "--x11") {
      options.x11 = true;
    } else if (arg == "--accessible" && mode == "ours") {
      options.accessible = true;
    } else {
      return Usage();
    }
  }
  // A run that hangs fails instead of holding up the suite.
  alarm(600);
  setenv("QT_QPA_PLATFORM", options.x11 ? "xcb" : "offscreen", 1);
  char* qt_argv[] = {argv[0], nullptr};
  int qt_argc = 1;
  if (mode == "ours") return RunOurs(qt_argc, qt_argv, options);
  if (mode == "naive") return RunNaive(qt_argc, qt_argv, options);
  if (mode == "scan") return RunScan(options.spawned);
  return Usage();
}
