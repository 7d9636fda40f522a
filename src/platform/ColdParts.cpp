#include "ColdParts.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Parts on a free list are poisoned, so that the address sanitizer still reports a use of a freed
// component's cold part; a free part's first bytes hold the link to the next one.
#define SATOVI_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define SATOVI_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define SATOVI_POISON(address, size) ((void)(address), (void)(size))
#define SATOVI_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace cold_parts {
namespace {

constexpr std::size_t kGranule = 8;
constexpr std::size_t kLargest = 256;  // larger parts come from the global allocator directly

struct FreePart {
  FreePart* next;
};

// The start of every block: the block taken before it. The parts follow on a 16-byte boundary.
struct BlockHeader {
  alignas(16) BlockHeader* previous;
};

// One free list per size class, refilled a block at a time; blocks are kept for reuse until the
// process ends, since components are freed only when their owner goes. A refill is exactly one
// allocation, so a failed one leaves the pool as it was.
struct Pool {
  std::array<FreePart*, kLargest / kGranule + 1> free{};
  BlockHeader* blocks = nullptr;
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
    auto* header = static_cast<BlockHeader*>(::operator new(kBlockBytes));
    header->previous = pool.blocks;
    pool.blocks = header;
    char* const parts = reinterpret_cast<char*>(header + 1);
    const std::size_t room = kBlockBytes - sizeof(BlockHeader);
    for (std::size_t offset = room / part * part; offset >= part; offset -= part) {
      auto* free_part = reinterpret_cast<FreePart*>(parts + offset - part);
      free_part->next = head;
      head = free_part;
    }
    SATOVI_POISON(parts, room);
  }
  FreePart* taken = head;
  SATOVI_UNPOISON(taken, ClassOf(size) * kGranule);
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
  SATOVI_POISON(part, ClassOf(size) * kGranule);
}

}  // namespace cold_parts
