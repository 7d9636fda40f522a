#pragma once

#include <map>
#include <string>

// What one run of the benchmark is asked to do.
struct RunOptions {
  int spawned = 1000;    // spawned timers made, with their labels, before the loop runs
  double warm = 1.0;     // seconds of loop before the measuring window opens
  double window = 4.0;   // seconds of the measuring window; the close request comes at its end
  bool loop = true;      // false: build, measure memory and repainting, and end without a loop
  bool x11 = false;      // in a real window on the display in DISPLAY, instead of offscreen
  bool accessible = false;  // true: accessibility on, with a screen reader that reads the tree once
  // With loop false: after the set-up, the handler of every spawned timer called directly, in
  // rounds that alternate with the pointer list's scan at the same s.
  bool handler_only = false;
  // With the loop: a file to which every tick of the loop is written as it ran (begin and end of its
  // handler in ns of CLOCK_MONOTONIC, the timer's tag, 1 for Timer1), to see how each 100 ms went. The trace's pages count in the memory after the loop.
  std::string trace;
};

int RunOurs(int argc, char** argv, const RunOptions& options);
int RunNaive(int argc, char** argv, const RunOptions& options);
int RunScan(int spawned);
int RunSuite(int argc, char** argv);

// The two limits of the handlers' name scan (bench/ScanLimits.cpp), compared with packed SSE2, as
// the program is built, or with AVX-512 where the core has it, reported apart.
enum class ScanLayout { PointerList, DenseArray, NamesBeside };
enum class ScanCompare { Sse2, Avx512 };
bool ScanHasAvx512();
// Nanoseconds per name comparison of the scan over 2 * spawned + 3 components.
double ScanNsPerComparison(ScanLayout layout, int spawned, double min_seconds, ScanCompare compare = ScanCompare::Sse2);
// The share of one core that 10 ticks a second of every spawned timer take.
double ScanCpuAt10Hz(int spawned, double ns_per_comparison);
// The s at which that share is one core, by bisection; ns_at gets the cost per comparison there.
int ScanFillPoint(ScanLayout layout, double* ns_at, ScanCompare compare = ScanCompare::Sse2);
// Both limits' figures at one s: nanoseconds per comparison, CPU at 10 Hz, Hz on one core (and the
// nanoseconds with AVX-512, where the core has it).
std::map<std::string, double> ScanLimitFigures(int spawned);
