#include "PartPools.h"

#include <array>
#include <new>
#include <stdexcept>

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
  Pool(std::size_t block_bytes, std::size_t slot_offset, std::size_t slot_bytes)
      : block_bytes(block_bytes), slot_offset(slot_offset), slot_bytes(slot_bytes) {}
  const std::size_t block_bytes;
  // Where each part's slot lies from the part, and its size; 0 for a pool without slots. Parts are
  // then cut from the first slot_offset bytes of a block only, so that each slot is in the block.
  const std::size_t slot_offset;
  const std::size_t slot_bytes;
  std::array<SizeClass, kLargest / kGranule + 1> classes{};
  BlockHeader* blocks = nullptr;
  std::size_t live = 0;
};

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

void Poison(const Pool& pool, void* part, std::size_t size) {
  SATOVI_POISON(part, size);
  if (pool.slot_bytes != 0) SATOVI_POISON(static_cast<char*>(part) + pool.slot_offset, pool.slot_bytes);
}
void Unpoison(const Pool& pool, void* part, std::size_t size) {
  SATOVI_UNPOISON(part, size);
  if (pool.slot_bytes != 0) SATOVI_UNPOISON(static_cast<char*>(part) + pool.slot_offset, pool.slot_bytes);
}

void* AllocateFrom(Pool& pool, std::size_t size) {
  if (size > kLargest) {
    // A part of its own, with room for its slot at the same distance as the pool's parts have.
    if (pool.slot_bytes != 0 && size > pool.slot_offset) throw std::length_error("component object too large");
    void* part = ::operator new(pool.slot_bytes != 0 ? pool.slot_offset + pool.slot_bytes : size);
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
      const std::size_t parts_bytes = (pool.slot_bytes != 0 ? pool.slot_offset : pool.block_bytes) - sizeof(BlockHeader);
      sizes.fresh = reinterpret_cast<char*>(header + 1);
      sizes.fresh_end = sizes.fresh + parts_bytes / part * part;
      SATOVI_POISON(sizes.fresh, pool.block_bytes - sizeof(BlockHeader));
    }
    taken = sizes.fresh;
    sizes.fresh += part;
  }
  Unpoison(pool, taken, part);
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
  Poison(pool, part, ClassOf(size) * kGranule);
}

// Never destroyed: components may outlive static destruction.
Pool& FieldsPool() {
  static Pool* pool = new Pool(component_fields::kBlockBytes, 0, 0);
  return *pool;
}
Pool& ObjectPool() {
  static_assert(component_objects::kNameSlotOffset * 2 == component_objects::kBlockBytes, "the slots fill a block's second half");
  static Pool* pool = new Pool(component_objects::kBlockBytes, component_objects::kNameSlotOffset,
                               component_objects::kNameSlotBytes);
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
