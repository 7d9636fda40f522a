#pragma once

#include <cstddef>

// How components lie in memory, for the one loop that programs run over thousands of them: a scan
// of the owner's list that compares every component's Name().
//
// A component object is only its hot part: the virtual table pointer, the owner, the 16-byte name
// at offset 16 (on a 16-byte boundary, so that it never straddles two cache lines) and a pointer to
// the rest. It takes 40 bytes and comes from the global allocator, one after another in creation
// order, so that a scan reads 48 bytes per component where a whole object would take a cache line
// of 64. Everything else a component holds (its tag, what it owns, a control's bounds and caption,
// a timer's interval and handler) is its cold part, which its class declares as a Cold struct
// derived from its base's. Cold parts come from the pool below, never between two hot parts.
namespace cold_parts {

// The pool takes memory from the global allocator this much at a time.
inline constexpr std::size_t kBlockBytes = 16 * 1024;

// Memory for a cold part of the given size, from blocks of parts of that size; the blocks come from
// the global allocator, so a failure there throws std::bad_alloc. For the GUI thread only.
void* Allocate(std::size_t size);
// Gives back a part made by Allocate with the same size.
void Free(void* part, std::size_t size) noexcept;

}  // namespace cold_parts
