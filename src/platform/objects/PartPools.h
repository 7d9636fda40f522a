#pragma once

#include <cstddef>

// The two pools that components come from. A component object is only its object part: the virtual
// table pointer and a pointer to the field part, 16 bytes in all. Its name is kept beside it, not in
// it: every object part has a 16-byte slot of its own at a fixed distance, kNameSlotOffset bytes
// further on, so the names of the components a form makes one after another lie side by side, 16
// bytes apart, and the programs' scan of Name() over the owner's list reads a quarter of a cache line
// per component where the names inside the objects made it read half. The object pool hands a fresh
// block's parts out in address order. Everything else, the owner included, is in the field part (a
// Fields struct per class), from a pool of its own. Only the classes made by the thousand split so
// (TComponent, TControl, TLabel, TTimer; their .cpp files check the sizes); what it bought is in
// BENCHMARKS.md.
namespace component_fields {

// The pool takes memory from the global allocator this much at a time.
inline constexpr std::size_t kBlockBytes = 16 * 1024;

// Memory for a field part of the given size, from blocks of parts of that size; the blocks come from
// the global allocator, so a failure there throws std::bad_alloc. For the GUI thread only.
void* Allocate(std::size_t size);
// Gives back a part made by Allocate with the same size.
void Free(void* part, std::size_t size) noexcept;
// Parts made and not yet given back.
std::size_t LiveCount();

}  // namespace component_fields

// The same for components' object parts, from blocks of their own: the first half of a block holds
// the parts, the second half their name slots.
namespace component_objects {

inline constexpr std::size_t kBlockBytes = 64 * 1024;
// Where a part's name slot lies, from the part's own address, whatever its size; a part of more
// than that many bytes is refused with std::length_error.
inline constexpr std::size_t kNameSlotOffset = kBlockBytes / 2;
inline constexpr std::size_t kNameSlotBytes = 16;

void* Allocate(std::size_t size);
void Free(void* part, std::size_t size) noexcept;
std::size_t LiveCount();

}  // namespace component_objects
