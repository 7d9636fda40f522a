// Two limits for the handlers' name scan, measured on this machine: the best that a careful engineer
// would write for the same work. Per tick, the label name is formed once from the tag and compared
// with the names of all 2s + 3 components by index, exactly, and to the last one, as the handler
// does; every scan is checked to have found its label. Only where the names lie differs.
//
// - The pointer list: the layout that a scan of the form Components(i)->Name() reads. Each
//   component is reached through a list of pointers, and its name lies at offset 16 of a 32-byte
//   object part, the objects one after another in creation order; the name is a 16-byte value (text,
//   zeros, length in the last byte).
// - The dense array: the same 16-byte names side by side in one array, with no object around
//   them, which no scan through the component list can reach.
// - Names beside: the layout the program's components have, reported apart (not a limit of the
//   bars): the list of pointers to 16-byte object parts, and each part's name at a fixed distance
//   from it, so that the names lie side by side, 16 bytes apart.
//
// Both compare with packed SSE2 (the baseline of x86-64, which the program is built for): eight
// names per step, each compared as four 32-bit lanes, the lanes packed down to one byte each, so
// that one mask of 16 bits holds four names and one test of two masks tells whether any of eight
// names matched. A variant with AVX-512, where the core has it, is reported apart: the program is
// not built for it.

#include <immintrin.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Measure.h"
#include "Options.h"
#include "platform/objects/RunTime.h"

namespace {

struct alignas(16) Name16 {
  char bytes[16];
};

Name16 MakeName(std::string_view text) {
  Name16 name{};
  std::memcpy(name.bytes, text.data(), text.size());
  name.bytes[15] = static_cast<char>(text.size());
  return name;
}

struct alignas(32) ObjectPart {
  const void* vtable;
  const void* fields;
  Name16 name;
};
static_assert(sizeof(ObjectPart) == 32 && offsetof(ObjectPart, name) == 16);

// Where the names lie: name(i) is the name of component i.
struct PointerList {
  const ObjectPart* const* list;
  const Name16& name(int i) const { return list[i]->name; }
};
struct NamesBeside {
  const char* const* list;
  std::size_t distance;
  const Name16& name(int i) const { return *reinterpret_cast<const Name16*>(list[i] + distance); }
};
struct DenseArray {
  const Name16* names;
  const Name16& name(int i) const { return names[i]; }
};

[[gnu::always_inline]] inline __m128i Load(const Name16& name) { return _mm_load_si128(reinterpret_cast<const __m128i*>(name.bytes)); }

// Four names compared (inlined by force: g++ -O2 would call it for every four names): 16 bits, four per name (one per 32-bit lane), all set where a name matched.
template <class Names>
[[gnu::always_inline]] inline unsigned Mask4(const Names& names, int i, __m128i key) {
  const __m128i c0 = _mm_cmpeq_epi32(Load(names.name(i)), key), c1 = _mm_cmpeq_epi32(Load(names.name(i + 1)), key);
  const __m128i c2 = _mm_cmpeq_epi32(Load(names.name(i + 2)), key), c3 = _mm_cmpeq_epi32(Load(names.name(i + 3)), key);
  // The lanes are 0 or -1, so signed saturation packs them exactly.
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3))));
}

// The index of the last name equal to key, or -1.
template <class Names>
int LastMatchSse2(const Names& names, int count, __m128i key) {
  int label = -1;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const unsigned m = Mask4(names, i, key) | Mask4(names, i + 4, key) << 16;
    // A bit per name at the lowest of its four, set when all four are.
    unsigned hits = m & (m >> 2);
    hits &= (hits >> 1) & 0x11111111u;
    if (hits != 0) [[unlikely]] label = i + (31 - __builtin_clz(hits)) / 4;
  }
  for (; i < count; ++i) {
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(Load(names.name(i)), key)) == 0xffff) label = i;
  }
  return label;
}

// The same with AVX-512: four names in one register, compared as eight 64-bit lanes into a mask
// register, sixteen names per step.
template <class Names>
[[gnu::always_inline]] inline __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))) __m512i Load4(const Names& names, int i) {
  const __m512i low = _mm512_castsi128_si512(Load(names.name(i)));
  const __m512i two = _mm512_inserti64x2(low, Load(names.name(i + 1)), 1);
  const __m512i three = _mm512_inserti64x2(two, Load(names.name(i + 2)), 2);
  return _mm512_inserti64x2(three, Load(names.name(i + 3)), 3);
}
[[gnu::always_inline]] inline __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))) __m512i Load4(const DenseArray& names, int i) {
  return _mm512_loadu_si512(names.names + i);
}

template <class Names>
__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))) int LastMatchAvx512(const Names& names, int count, __m128i key) {
  // Four copies of the key (g++ 12 warns about its own header for the broadcast intrinsic).
  const long long low = _mm_cvtsi128_si64(key), high = _mm_cvtsi128_si64(_mm_unpackhi_epi64(key, key));
  const __m512i keys = _mm512_set4_epi64(high, low, high, low);
  int label = -1;
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const unsigned m = _mm512_cmpeq_epi64_mask(Load4(names, i), keys) | _mm512_cmpeq_epi64_mask(Load4(names, i + 4), keys) << 8 |
                       _mm512_cmpeq_epi64_mask(Load4(names, i + 8), keys) << 16 |
                       static_cast<unsigned>(_mm512_cmpeq_epi64_mask(Load4(names, i + 12), keys)) << 24;
    const unsigned hits = m & (m >> 1) & 0x55555555u;
    if (hits != 0) [[unlikely]] label = i + (31 - __builtin_clz(hits)) / 2;
  }
  for (; i < count; ++i) {
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(Load(names.name(i)), key)) == 0xffff) label = i;
  }
  return label;
}

bool HasAvx512() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512vl"); }

// The component list as the benchmark's set-up leaves it: the stored three, the spawned timers
// (never named), then their labels.
std::vector<Name16> ListNames(int spawned) {
  std::vector<Name16> names = {MakeName("Label1"), MakeName("CheckBox1"), MakeName("Timer1")};
  for (int i = 0; i < spawned; ++i) names.push_back(MakeName(""));
  for (int i = 0; i < spawned; ++i) names.push_back(MakeName("MojaLabela" + IntToStr(i + 2)));
  return names;
}

// Runs the ticks of every spawned timer until min_seconds have passed, each scan found by
// last_match(key). Returns nanoseconds per comparison.
template <class LastMatch>
double TimeScan(int spawned, int count, double min_seconds, LastMatch last_match) {
  std::int64_t ticks = 0;
  std::int64_t found = 0;
  const std::int64_t begin = NowNs();
  std::int64_t now = begin;
  const auto budget = static_cast<std::int64_t>(min_seconds * 1e9);
  while (now - begin < budget) {
    for (int tag = 2; tag < spawned + 2; ++tag) {
      const Name16 key = MakeName("MojaLabela" + IntToStr(tag));
      found += last_match(Load(key)) == 3 + spawned + tag - 2;
    }
    ticks += spawned;
    now = NowNs();
  }
  Check(found == ticks, "every scan found its label");
  return static_cast<double>(now - begin) / static_cast<double>(ticks) / count;
}

}  // namespace

bool ScanHasAvx512() { return HasAvx512(); }

double ScanNsPerComparison(ScanLayout layout, int spawned, double min_seconds, ScanCompare compare) {
  const std::vector<Name16> names = ListNames(spawned);
  const int count = static_cast<int>(names.size());
  const bool avx512 = compare == ScanCompare::Avx512;
  Check(!avx512 || HasAvx512(), "the core has AVX-512 for the AVX-512 scan");
  if (layout == ScanLayout::DenseArray) {
    const DenseArray dense{names.data()};
    if (avx512) return TimeScan(spawned, count, min_seconds, [&](__m128i key) { return LastMatchAvx512(dense, count, key); });
    return TimeScan(spawned, count, min_seconds, [&](__m128i key) { return LastMatchSse2(dense, count, key); });
  }
  if (layout == ScanLayout::NamesBeside) {
    // The object parts one after another, 16 bytes each, then their names at the same distance.
    const std::size_t distance = names.size() * 16;
    std::unique_ptr<Name16[]> parts(new Name16[2 * names.size()]);
    std::vector<const char*> list;
    for (std::size_t i = 0; i < names.size(); ++i) {
      parts[names.size() + i] = names[i];
      list.push_back(reinterpret_cast<const char*>(&parts[i]));
    }
    const NamesBeside beside{list.data(), distance};
    if (avx512) return TimeScan(spawned, count, min_seconds, [&](__m128i key) { return LastMatchAvx512(beside, count, key); });
    return TimeScan(spawned, count, min_seconds, [&](__m128i key) { return LastMatchSse2(beside, count, key); });
  }
  std::unique_ptr<ObjectPart[]> objects(new ObjectPart[names.size()]);
  std::vector<const ObjectPart*> list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    objects[i] = ObjectPart{&objects, nullptr, names[i]};
    list.push_back(&objects[i]);
  }
  const PointerList pointers{list.data()};
  if (avx512) return TimeScan(spawned, count, min_seconds, [&](__m128i key) { return LastMatchAvx512(pointers, count, key); });
  return TimeScan(spawned, count, min_seconds, [&](__m128i key) { return LastMatchSse2(pointers, count, key); });
}

double ScanCpuAt10Hz(int spawned, double ns_per_comparison) {
  return 10.0 * spawned * (2.0 * spawned + 3) * ns_per_comparison / 1e9;
}

int ScanFillPoint(ScanLayout layout, double* ns_at, ScanCompare compare) {
  int lo = 100, hi = 100000;
  while (hi - lo > std::max(10, lo / 200)) {
    const int mid = (lo + hi) / 2;
    const double ns = ScanNsPerComparison(layout, mid, 0.3, compare);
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
    if (HasAvx512()) values[std::string(key) + "_avx512_ns"] = ScanNsPerComparison(layout, spawned, 0.5, ScanCompare::Avx512);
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
