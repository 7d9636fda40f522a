#include "PartPools.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Parts on a free list are poisoned, so that the address sanitizer still reports a use of a freed
// component's field part; a free part's first bytes hold the link to the next one.
#define SATOVI_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define SATOVI_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define SATOVI_POISON(address, size) ((void)(address), (void)(size))
#define SATOVI_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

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

// Per size class, a free list of parts given back, and the untouched rest of the newest block,
// which parts are cut from in address order; blocks are kept for reuse until the process ends, since
// components are freed only when their owner goes. A fresh block is exactly one allocation, so a
// failed one leaves the pool as it was, and none of its pages is written before a part on it is
// handed out, so the process grows by the parts made, not by whole blocks.
struct SizeClass {
  FreePart* free = nullptr;
  char* fresh = nullptr;  // the next part never handed out
  char* fresh_end = nullptr;
};

struct Pool {
  explicit Pool(std::size_t block_bytes) : block_bytes(block_bytes) {}
  const std::size_t block_bytes;
  std::array<SizeClass, kLargest / kGranule + 1> classes{};
  BlockHeader* blocks = nullptr;
  std::size_t live = 0;
};

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

void* AllocateFrom(Pool& pool, std::size_t size) {
  if (size > kLargest) {
    void* part = ::operator new(size);
    ++pool.live;
    return part;
  }
  SizeClass& sizes = pool.classes[ClassOf(size)];
  const std::size_t part = ClassOf(size) * kGranule;
  void* taken;
  if (sizes.free != nullptr) {
    FreePart* head = sizes.free;
    SATOVI_UNPOISON(head, part);
    sizes.free = head->next;
    taken = head;
  } else {
    if (static_cast<std::size_t>(sizes.fresh_end - sizes.fresh) < part) {
      auto* header = static_cast<BlockHeader*>(::operator new(pool.block_bytes));
      header->previous = pool.blocks;
      pool.blocks = header;
      sizes.fresh = reinterpret_cast<char*>(header + 1);
      sizes.fresh_end = sizes.fresh + (pool.block_bytes - sizeof(BlockHeader)) / part * part;
      SATOVI_POISON(sizes.fresh, static_cast<std::size_t>(sizes.fresh_end - sizes.fresh));
    }
    taken = sizes.fresh;
    sizes.fresh += part;
    SATOVI_UNPOISON(taken, part);
  }
  ++pool.live;
  return taken;
}

void FreeTo(Pool& pool, void* part, std::size_t size) noexcept {
  if (part == nullptr) return;
  --pool.live;
  if (size > kLargest) {
    ::operator delete(part);
    return;
  }
  auto* free_part = static_cast<FreePart*>(part);
  FreePart*& head = pool.classes[ClassOf(size)].free;
  free_part->next = head;
  head = free_part;
  SATOVI_POISON(part, ClassOf(size) * kGranule);
}

// Never destroyed: components may outlive static destruction.
Pool& FieldsPool() {
  static Pool* pool = new Pool(component_fields::kBlockBytes);
  return *pool;
}
Pool& ObjectPool() {
  static Pool* pool = new Pool(component_objects::kBlockBytes);
  return *pool;
}

}  // namespace

namespace component_fields {

void* Allocate(std::size_t size) { return AllocateFrom(FieldsPool(), size); }
void Free(void* part, std::size_t size) noexcept { FreeTo(FieldsPool(), part, size); }
std::size_t LiveCount() { return FieldsPool().live; }

}  // namespace component_fields

namespace component_objects {

void* Allocate(std::size_t size) { return AllocateFrom(ObjectPool(), size); }
void Free(void* part, std::size_t size) noexcept { FreeTo(ObjectPool(), part, size); }
std::size_t LiveCount() { return ObjectPool().live; }

}  // namespace component_objects
