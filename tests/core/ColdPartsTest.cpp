/*
 * Stress-tests the allocator of cold parts by filling each part with a marker byte and checking
 * later that no other part has overwritten it. Half the parts are then freed and new ones
 * allocated among the survivors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/ColdParts.h"

namespace {

struct Part {
  void* address;
  std::size_t size;
  unsigned char mark;
};

void Fill(const Part& part) { std::memset(part.address, part.mark, part.size); }

bool Intact(const Part& part) {
  const auto* bytes = static_cast<const unsigned char*>(part.address);
  for (std::size_t i = 0; i < part.size; ++i) {
    if (bytes[i] != part.mark) return false;
  }
  return true;
}

// Parts of several sizes, across many blocks, never overlap, and a part given back is handed out
// again for its own size only.
TEST(ColdParts, PartsNeverOverlapAndFreedOnesAreReusedForTheirSize) {
  const std::size_t sizes[] = {40, 48, 56, 64, 300};
  std::vector<Part> parts;
  for (int i = 0; i < 3000; ++i) {
    const std::size_t size = sizes[i % 5];
    // The mark wraps at 256, but parts allocated one after another still differ.
    parts.push_back({cold_parts::Allocate(size), size, static_cast<unsigned char>(i)});
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(parts.back().address) % 8, 0u);
    Fill(parts.back());
  }
  for (const Part& part : parts) ASSERT_TRUE(Intact(part)) << part.size;

  std::set<void*> freed_48;
  // Even places are freed, so survivors lie between the gaps.
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    if (parts[i].size == 48) freed_48.insert(parts[i].address);
    cold_parts::Free(parts[i].address, parts[i].size);
  }
  std::vector<Part> kept;
  for (std::size_t i = 1; i < parts.size(); i += 2) kept.push_back(parts[i]);
  int reused = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::size_t size = sizes[i % 5];
    Part part{cold_parts::Allocate(size), size, static_cast<unsigned char>(200 + i % 50)};
    if (size == 48) reused += freed_48.count(part.address) > 0;
    Fill(part);
    kept.push_back(part);
  }
  for (const Part& part : kept) ASSERT_TRUE(Intact(part)) << part.size;
  // Size 48 comes up once in five: 300 such parts were freed (600 made, half of them at even
  // places) and 200 are asked for, so every one must come from a freed place.
  EXPECT_EQ(reused, 200);
  for (const Part& part : kept) cold_parts::Free(part.address, part.size);
}

}  // namespace
