#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <sys/mman.h>
#include <unistd.h>
#include <tuple>
#include <vector>

#include "platform/PartPools.h"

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
TEST(PartPools, PartsNeverOverlapAndFreedOnesAreReusedForTheirSize) {
  const std::size_t sizes[] = {40, 48, 56, 64, 300};
  std::vector<Part> parts;
  for (int i = 0; i < 3000; ++i) {
    const std::size_t size = sizes[i % 5];
    parts.push_back({cold_parts::Allocate(size), size, static_cast<unsigned char>(i)});
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(parts.back().address) % 8, 0u);
    Fill(parts.back());
  }
  for (const Part& part : parts) ASSERT_TRUE(Intact(part)) << part.size;

  std::set<void*> freed_48;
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
  EXPECT_EQ(reused, 200);
  for (const Part& part : kept) cold_parts::Free(part.address, part.size);
}

// Parts made one after another lie one after another, so that components made in a row are scanned
// as an array; a new block interrupts the run at most once per block's worth of parts.
TEST(PartPools, PartsMadeInARowLieInAddressOrder) {
  for (auto [allocate, free, block] : {std::tuple{&cold_parts::Allocate, &cold_parts::Free, cold_parts::kBlockBytes},
                                       std::tuple{&hot_parts::Allocate, &hot_parts::Free, hot_parts::kBlockBytes}}) {
    constexpr std::size_t kSize = 24;
    const std::size_t count = 2 * block / kSize;
    std::vector<char*> parts;
    for (std::size_t i = 0; i < count; ++i) parts.push_back(static_cast<char*>(allocate(kSize)));
    std::size_t jumps = 0;
    for (std::size_t i = 1; i < count; ++i) jumps += parts[i] != parts[i - 1] + kSize;
    EXPECT_LE(jumps, 3u) << block;
    for (char* part : parts) free(part, kSize);
  }
}

// The process grows by the parts handed out, not by whole blocks: a block's pages stay untouched
// until parts on them are made. (A size that nothing else uses, so that its block is fresh.)
TEST(PartPools, AFreshBlockIsNotWrittenBeyondThePartsMade) {
  constexpr std::size_t kSize = 248;
  const long page = sysconf(_SC_PAGESIZE);
  char* first = static_cast<char*>(hot_parts::Allocate(kSize));
  const auto start = (reinterpret_cast<std::uintptr_t>(first) + kSize + 2 * page) & ~static_cast<std::uintptr_t>(page - 1);
  const std::size_t pages = hot_parts::kBlockBytes / static_cast<std::size_t>(page) - 4;
  std::vector<unsigned char> resident(pages);
  ASSERT_EQ(mincore(reinterpret_cast<void*>(start), pages * static_cast<std::size_t>(page), resident.data()), 0);
  std::size_t touched = 0;
  for (unsigned char flags : resident) touched += flags & 1;
  EXPECT_EQ(touched, 0u);
  hot_parts::Free(first, kSize);
}

}  // namespace
