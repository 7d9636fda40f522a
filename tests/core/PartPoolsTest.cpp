#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/objects/PartPools.h"
#include "support/PageResidency.h"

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
    parts.push_back({component_fields::Allocate(size), size, static_cast<unsigned char>(i)});
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(parts.back().address) % 8, 0u);
    Fill(parts.back());
  }
  for (const Part& part : parts) ASSERT_TRUE(Intact(part)) << part.size;

  std::set<void*> freed_48;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    if (parts[i].size == 48) freed_48.insert(parts[i].address);
    component_fields::Free(parts[i].address, parts[i].size);
  }
  std::vector<Part> kept;
  for (std::size_t i = 1; i < parts.size(); i += 2) kept.push_back(parts[i]);
  int reused = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::size_t size = sizes[i % 5];
    Part part{component_fields::Allocate(size), size, static_cast<unsigned char>(200 + i % 50)};
    if (size == 48) reused += freed_48.count(part.address) > 0;
    Fill(part);
    kept.push_back(part);
  }
  for (const Part& part : kept) ASSERT_TRUE(Intact(part)) << part.size;
  EXPECT_EQ(reused, 200);
  for (const Part& part : kept) component_fields::Free(part.address, part.size);
}

// An object part's name slot lies at its fixed distance and overlaps no other part or slot, for
// parts cut from a block and for parts too large for one, also once parts given back are reused.
TEST(PartPools, ObjectPartsAndTheirNameSlotsNeverOverlap) {
  const std::size_t sizes[] = {16, 24, 40, 300};
  std::vector<Part> parts;  // each object part, then its slot
  auto make = [&](std::size_t size, unsigned char mark) {
    char* object = static_cast<char*>(component_objects::Allocate(size));
    parts.push_back({object, size, mark});
    parts.push_back({object + component_objects::kNameSlotOffset, component_objects::kNameSlotBytes,
                     static_cast<unsigned char>(~mark)});
    Fill(parts[parts.size() - 2]);
    Fill(parts.back());
  };
  for (int i = 0; i < 6000; ++i) make(sizes[i % 4], static_cast<unsigned char>(i));
  for (const Part& part : parts) ASSERT_TRUE(Intact(part)) << part.size;
  std::vector<Part> kept;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    if (i % 4 == 0) {
      component_objects::Free(parts[i].address, parts[i].size);
    } else {
      kept.push_back(parts[i]);
      kept.push_back(parts[i + 1]);
    }
  }
  parts = kept;
  for (int i = 0; i < 3000; ++i) make(sizes[i % 4], static_cast<unsigned char>(100 + i % 50));
  for (const Part& part : parts) ASSERT_TRUE(Intact(part)) << part.size;
  for (std::size_t i = 0; i < parts.size(); i += 2) component_objects::Free(parts[i].address, parts[i].size);
  EXPECT_THROW(component_objects::Allocate(component_objects::kNameSlotOffset + 1), std::length_error);
}

// Both checks below look at pools as a fresh process has them: after other tests, a size's free
// list hands out parts in the order they were given back, and the allocator may hand the pool a block
// on pages that those tests have written already. So each runs in a process of its own and reports
// through its exit code what it found.
template <class Check>
void InAFreshProcess(Check check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string found = check();
        std::fprintf(stderr, "%s\n", found.c_str());
        std::_Exit(found == "ok" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^ok");
}

TEST(PartPools, PartsMadeInARowLieInAddressOrder) {
  InAFreshProcess([] {
    std::string found = "ok";
    for (auto [allocate, free, block] : {std::tuple{&component_fields::Allocate, &component_fields::Free, component_fields::kBlockBytes},
                                         std::tuple{&component_objects::Allocate, &component_objects::Free, component_objects::kNameSlotOffset}}) {
      constexpr std::size_t kSize = 24;
      const std::size_t count = 2 * block / kSize;
      std::vector<char*> parts;
      for (std::size_t i = 0; i < count; ++i) parts.push_back(static_cast<char*>(allocate(kSize)));
      std::size_t jumps = 0;
      for (std::size_t i = 1; i < count; ++i) jumps += parts[i] != parts[i - 1] + kSize;
      if (jumps > 3) found = std::to_string(jumps) + " jumps in a pool of " + std::to_string(block) + " bytes of parts a block";
      for (char* part : parts) free(part, kSize);
    }
    return found;
  });
}

// The process grows by the parts handed out, not by whole blocks: a block's pages stay untouched
// until parts on them are made. (A size that nothing else uses, so that its block is fresh.)
TEST(PartPools, AFreshBlockIsNotWrittenBeyondThePartsMade) {
  InAFreshProcess([] {
    constexpr std::size_t kSize = 248;
    const std::size_t page = PageSize();
    char* first = static_cast<char*>(component_objects::Allocate(kSize));
    const auto start = (reinterpret_cast<std::uintptr_t>(first) + kSize + 2 * page) & ~static_cast<std::uintptr_t>(page - 1);
    const std::size_t pages = component_objects::kBlockBytes / page - 4;
    const std::optional<std::size_t> touched = ResidentPages(reinterpret_cast<void*>(start), pages);
    if (!touched) return std::string("the pages' residency could not be read");
    component_objects::Free(first, kSize);
    return *touched == 0 ? std::string("ok") : std::to_string(*touched) + " pages written";
  });
}

}  // namespace
