#include "ComponentPool.h"

#include <array>
#include <new>
#include <vector>

namespace {

// Under AddressSanitizer every component gets a block of its own, so that a use after free or a
// leak is still seen.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 8;
constexpr std::size_t kMaxPooled = 256;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  char* next = nullptr;  // the unused rest of the newest slab
  char* end = nullptr;
};

struct Pool {
  std::array<SizeClass, kMaxPooled / kGranule + 1> classes;
  std::vector<void*> slabs;  // kept until the process ends
};

Pool& ThePool() {
  // Never destroyed: components may outlive static destruction order.
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

void* ComponentPool::Allocate(std::size_t size) {
  if (!kPooled || size > kMaxPooled) return ::operator new(size);
  const std::size_t rounded = (size + kGranule - 1) / kGranule * kGranule;
  SizeClass& sc = ThePool().classes[rounded / kGranule];
  if (sc.free != nullptr) {
    FreeBlock* block = sc.free;
    sc.free = block->next;
    return block;
  }
  if (sc.next == nullptr || static_cast<std::size_t>(sc.end - sc.next) < rounded) {
    auto* slab = static_cast<char*>(::operator new(kSlabBytes));
    ThePool().slabs.push_back(slab);
    sc.next = slab;
    sc.end = slab + kSlabBytes / rounded * rounded;
  }
  void* block = sc.next;
  sc.next += rounded;
  return block;
}

void ComponentPool::Free(void* block, std::size_t size) {
  if (block == nullptr) return;
  if (!kPooled || size > kMaxPooled) {
    ::operator delete(block);
    return;
  }
  const std::size_t rounded = (size + kGranule - 1) / kGranule * kGranule;
  SizeClass& sc = ThePool().classes[rounded / kGranule];
  sc.free = new (block) FreeBlock{sc.free};
}
