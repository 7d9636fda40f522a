#pragma once

// What one run of the benchmark is asked to do.
struct RunOptions {
  int spawned = 1000;    // spawned timers made, with their labels, before the loop runs
  double warm = 1.0;     // seconds of loop before the measuring window opens
  double window = 4.0;   // seconds of the measuring window; the close request comes at its end
  bool loop = true;      // false: build, measure memory and repainting, and end without a loop
};

int RunOurs(int argc, char** argv, const RunOptions& options);
int RunNaive(int argc, char** argv, const RunOptions& options);
int RunScan(int spawned);
int RunSuite(int argc, char** argv);

// Nanoseconds per name comparison of the handlers' scan over 2 * spawned + 3 components.
double ScanNsPerComparison(int spawned, double min_seconds);
