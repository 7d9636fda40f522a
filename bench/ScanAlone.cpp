// The handlers' own name scan and nothing else: per tick, the label name is formed from the tag and
// compared with the names of all 2s + 3 components by index, exactly and to the last one.

#include <cstdio>
#include <string>
#include <vector>

#include "Measure.h"
#include "Options.h"
#include "platform/RunTime.h"

double ScanNsPerComparison(int spawned, double min_seconds) {
  // The component list as the benchmark's set-up leaves it: the stored three, the spawned timers
  // (never named), then their labels.
  std::vector<std::string> names = {"Label1", "CheckBox1", "Timer1"};
  for (int i = 0; i < spawned; ++i) names.emplace_back();
  for (int i = 0; i < spawned; ++i) names.push_back("MojaLabela" + IntToStr(i + 2));

  std::int64_t ticks = 0;
  std::int64_t found = 0;
  const std::int64_t begin = NowNs();
  std::int64_t now = begin;
  const auto budget = static_cast<std::int64_t>(min_seconds * 1e9);
  while (now - begin < budget) {
    for (int tag = 2; tag < spawned + 2; ++tag) {
      const std::string name = "MojaLabela" + IntToStr(tag);
      const int count = static_cast<int>(names.size());
      int label = -1;
      for (int i = 0; i < count; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) label = i;
      }
      found += label == 3 + spawned + tag - 2;
    }
    ticks += spawned;
    now = NowNs();
  }
  Check(found == ticks, "every scan found its label");
  return static_cast<double>(now - begin) / static_cast<double>(ticks) / static_cast<double>(names.size());
}

int RunScan(int spawned) {
  Figures figures;
  figures.Set("s", spawned);
  const double ns = ScanNsPerComparison(spawned, 0.5);
  figures.Set("ns_per_comparison", ns);
  // The share of one core that 10 ticks a second of every spawned timer would take.
  const double cpu = 10.0 * spawned * (2.0 * spawned + 3) * ns / 1e9;
  figures.Set("cpu_at_10hz", cpu);
  figures.Set("hz", cpu > 1 ? 10.0 / cpu : 10.0);
  figures.Set("cpu", cpu > 1 ? 1.0 : cpu);
  figures.Print("scan");
  return 0;
}
