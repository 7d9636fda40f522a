#pragma once

#include <cstddef>

// The two pools that components come from, one for their hot parts and one for their cold parts.
//
// How components lie in memory, for the one loop that programs run over thousands of them: a scan
// of the owner's list that compares every component's Name().
//
// A component object is only its hot part: the virtual table pointer, a pointer to the rest and the
// 16-byte name at offset 16 (which, 32 bytes apart on 16-byte boundaries, never straddles two cache
// lines). It takes 32 bytes and comes from a pool of hot parts (hot_parts below, through
// TComponent's operator new), which hands out a fresh block's parts in address order: the
// components a form makes one after another lie 32 bytes apart, so that a scan streams through them
// as through an array, where parts from the global allocator would lie between its other blocks.
// Everything else a component holds (its tag, what it owns, a control's bounds and caption, a
// timer's interval and handler) is its cold part, which its class declares as a Cold struct derived
// from its base's; even the owner is there, since a scan never reads it. Cold parts come from a
// pool of their own, never between two hot parts.
//
// The split is for the classes that programs make by the thousand: TComponent, TControl, TLabel and
// TTimer, whose sizes their .cpp files check. A class made a few times a program (TCheckBox, TForm,
// TApplication) keeps its own state in plain members after the hot part: its size matters to no
// scan, and its members read as members.
namespace cold_parts {

// The pool takes memory from the global allocator this much at a time.
inline constexpr std::size_t kBlockBytes = 16 * 1024;

// Memory for a cold part of the given size, from blocks of parts of that size; the blocks come from
// the global allocator, so a failure there throws std::bad_alloc. For the GUI thread only.
void* Allocate(std::size_t size);
// Gives back a part made by Allocate with the same size.
void Free(void* part, std::size_t size) noexcept;
// Parts made and not yet given back.
std::size_t LiveCount();

}  // namespace cold_parts

// The same for components' hot parts, from blocks of their own.
namespace hot_parts {

inline constexpr std::size_t kBlockBytes = 64 * 1024;

void* Allocate(std::size_t size);
void Free(void* part, std::size_t size) noexcept;
std::size_t LiveCount();

}  // namespace hot_parts
