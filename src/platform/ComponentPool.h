#pragma once

#include <cstddef>

// Where components live: slabs of same-sized blocks, so that a component costs its own size and no
// allocator header, and components made one after another lie next to each other, as a scan of an
// owner's list wants them. Freed blocks are reused by the next component of that size. Like the
// rest of the class layer, it is used from one thread only.
class ComponentPool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size);
};
