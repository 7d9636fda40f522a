// Two limits for the handlers' name scan, measured on this machine. Per tick, the label name is
// formed from the tag and compared with the names of all 2s + 3 components by index, exactly, and
// to the last one, as the handler does; only where the names lie differs.
//
// - The pointer list: the best layout that a scan of the form Components(i)->Name() can reach.
//   Each component is reached through a list of pointers, and its name lies in a 32-byte hot part
//   at the start of the object, the objects one after another in creation order; the name is a
//   16-byte value (text, zeros, length in the last byte), compared with one SSE2 compare.
// - The dense array: the same 16-byte names side by side in one array, with no object around
//   them, which no scan through the component list can reach.

#include <emmintrin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Measure.h"
#include "Options.h"
#include "platform/RunTime.h"

namespace {

struct Name16 {
  char bytes[16];
};

Name16 MakeName(std::string_view text) {
  Name16 name{};
  std::memcpy(name.bytes, text.data(), text.size());
  name.bytes[15] = static_cast<char>(text.size());
  return name;
}

// 0xffff when the two names are equal.
int Mask(const Name16& a, __m128i b) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.bytes));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(v, b));
}

struct HotObject {
  const void* vtable;
  Name16 name;
  const void* rest;
};
static_assert(sizeof(HotObject) == 32);

// The component list as the benchmark's set-up leaves it: the stored three, the spawned timers
// (never named), then their labels.
std::vector<std::string> ListNames(int spawned) {
  std::vector<std::string> names = {"Label1", "CheckBox1", "Timer1"};
  for (int i = 0; i < spawned; ++i) names.emplace_back();
  for (int i = 0; i < spawned; ++i) names.emplace_back("MojaLabela" + IntToStr(i + 2));
  return names;
}

// Runs the ticks of every spawned timer until min_seconds have passed; NameAt(i) gives the name
// of component i. Returns nanoseconds per comparison.
template <class NameAt>
double TimeScan(int spawned, int count, double min_seconds, NameAt name_at) {
  std::int64_t ticks = 0;
  std::int64_t found = 0;
  const std::int64_t begin = NowNs();
  std::int64_t now = begin;
  const auto budget = static_cast<std::int64_t>(min_seconds * 1e9);
  while (now - begin < budget) {
    for (int tag = 2; tag < spawned + 2; ++tag) {
      const String text = "MojaLabela" + IntToStr(tag);
      const Name16 key = MakeName(text);
      const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key.bytes));
      // Four names at a time, with no dependency from one to the next; a block with a match is
      // gone through again to find the last one in it.
      int label = -1;
      int i = 0;
      for (; i + 4 <= count; i += 4) {
        const int m0 = Mask(name_at(i), wanted), m1 = Mask(name_at(i + 1), wanted);
        const int m2 = Mask(name_at(i + 2), wanted), m3 = Mask(name_at(i + 3), wanted);
        if ((((m0 + 1) | (m1 + 1) | (m2 + 1) | (m3 + 1)) & 0x10000) != 0) [[unlikely]] {
          for (int j = i; j < i + 4; ++j) {
            if (Mask(name_at(j), wanted) == 0xffff) label = j;
          }
        }
      }
      for (; i < count; ++i) {
        if (Mask(name_at(i), wanted) == 0xffff) label = i;
      }
      found += label == 3 + spawned + tag - 2;
    }
    ticks += spawned;
    now = NowNs();
  }
  Check(found == ticks, "every scan found its label");
  return static_cast<double>(now - begin) / static_cast<double>(ticks) / count;
}

}  // namespace

double ScanNsPerComparison(ScanLayout layout, int spawned, double min_seconds) {
  const std::vector<std::string> names = ListNames(spawned);
  const int count = static_cast<int>(names.size());
  if (layout == ScanLayout::DenseArray) {
    std::vector<Name16> dense;
    for (const std::string& name : names) dense.push_back(MakeName(name));
    return TimeScan(spawned, count, min_seconds, [&](int i) -> const Name16& { return dense[static_cast<std::size_t>(i)]; });
  }
  std::unique_ptr<HotObject[]> objects(new HotObject[names.size()]);
  std::vector<HotObject*> list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    objects[i] = HotObject{&objects, MakeName(names[i]), nullptr};
    list.push_back(&objects[i]);
  }
  return TimeScan(spawned, count, min_seconds, [&](int i) -> const Name16& { return list[static_cast<std::size_t>(i)]->name; });
}

double ScanCpuAt10Hz(int spawned, double ns_per_comparison) {
  return 10.0 * spawned * (2.0 * spawned + 3) * ns_per_comparison / 1e9;
}

int ScanFillPoint(ScanLayout layout, double* ns_at) {
  int lo = 100, hi = 100000;
  while (hi - lo > std::max(10, lo / 200)) {
    const int mid = (lo + hi) / 2;
    const double ns = ScanNsPerComparison(layout, mid, 0.3);
    if (ScanCpuAt10Hz(mid, ns) <= 1.0) {
      lo = mid;
      *ns_at = ns;
    } else {
      hi = mid;
    }
  }
  return lo;
}

std::map<std::string, double> ScanLimitFigures(int spawned) {
  std::map<std::string, double> values;
  for (const auto& [layout, key] : {std::pair{ScanLayout::PointerList, "pointer"}, std::pair{ScanLayout::DenseArray, "dense"}}) {
    const double ns = ScanNsPerComparison(layout, spawned, 0.5);
    const double cpu = ScanCpuAt10Hz(spawned, ns);
    values[std::string(key) + "_ns"] = ns;
    values[std::string(key) + "_cpu_at_10hz"] = cpu;
    values[std::string(key) + "_hz"] = cpu > 1 ? 10.0 / cpu : 10.0;
    values[std::string(key) + "_cpu"] = std::min(1.0, cpu);
  }
  return values;
}

int RunScan(int spawned) {
  Figures figures;
  figures.Set("s", spawned);
  for (const auto& [key, value] : ScanLimitFigures(spawned)) figures.Set(key, value);
  figures.Print("scan");
  return 0;
}
