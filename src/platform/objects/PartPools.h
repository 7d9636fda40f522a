#pragma once

#include <cstddef>

// The two pools that components come from. A component object is only its object part: the virtual
// table pointer, a pointer to the field part, and the name at offset 16, 32 bytes in all. The object
// pool hands a fresh block's parts out in address order, so the components a form makes one after
// another lie 32 bytes apart and the programs' scan of Name() over the owner's list streams through
// them. Everything else, the owner included, is in the field part (a Fields struct per class), from a
// pool of its own. Only the classes made by the thousand split so (TComponent, TControl, TLabel,
// TTimer; their .cpp files check the sizes); what it bought is in BENCHMARKS.md.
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

// The same for components' object parts, from blocks of their own.
namespace component_objects {

inline constexpr std::size_t kBlockBytes = 64 * 1024;

void* Allocate(std::size_t size);
void Free(void* part, std::size_t size) noexcept;
std::size_t LiveCount();

}  // namespace component_objects
