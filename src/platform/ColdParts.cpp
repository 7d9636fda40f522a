#include "ColdParts.h"

#include <array>
#include <new>
#include <vector>

namespace cold_parts {
namespace {

constexpr std::size_t kGranule = 8;
constexpr std::size_t kLargest = 256;  // larger parts come from the global allocator directly
constexpr std::size_t kBlockBytes = 16 * 1024;

struct FreePart {
  FreePart* next;
};

// One free list per size class, refilled a block at a time; blocks are kept for reuse until the
// process ends, since components are freed only when their owner goes.
struct Pool {
  std::array<FreePart*, kLargest / kGranule + 1> free{};
  std::vector<void*> blocks;
};

Pool& ThePool() {
  // Never destroyed: components may outlive static destruction.
  static Pool* pool = new Pool;
  return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

}  // namespace

void* Allocate(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  Pool& pool = ThePool();
  FreePart*& head = pool.free[ClassOf(size)];
  if (head == nullptr) {
    const std::size_t part = ClassOf(size) * kGranule;
    pool.blocks.reserve(pool.blocks.size() + 1);
    auto* block = static_cast<char*>(::operator new(kBlockBytes));
    pool.blocks.push_back(block);
    for (std::size_t offset = kBlockBytes / part * part; offset >= part; offset -= part) {
      auto* free_part = reinterpret_cast<FreePart*>(block + offset - part);
      free_part->next = head;
      head = free_part;
    }
  }
  FreePart* taken = head;
  head = taken->next;
  return taken;
}

void Free(void* part, std::size_t size) noexcept {
  if (part == nullptr) return;
  if (size > kLargest) {
    ::operator delete(part);
    return;
  }
  auto* free_part = static_cast<FreePart*>(part);
  FreePart*& head = ThePool().free[ClassOf(size)];
  free_part->next = head;
  head = free_part;
}

}  // namespace cold_parts
