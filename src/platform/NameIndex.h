#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class TComponent;

// The names of an owner's components, looked up in any letter case. An open-addressing table of
// positions in the owner's list of components: the names stay in the components, and an entry
// costs four bytes.
//
// The invariant, between two changes made by the owner:
//   - every named component in the list has exactly one entry, which holds its position in the list,
//     and every entry holds the position of a named component;
//   - no two entries bear the same name in any letter case;
//   - an entry lies on the probe path of its name: no empty slot between the name's home slot and it;
//   - at most three quarters of the slots are in use (entries and tombstones).
// Because entries are positions, the owner changes the list and the index in this order:
//   - naming or renaming a component: Reserve (the only step that can fail), Erase while the old
//     name is still borne, change the name, Insert;
//   - a component leaving the list: Erase while it is still named and in place, take it out of the
//     list, Removed with its old position;
//   - a component joining the list: nothing, since it joins unnamed at the end;
//   - the owner being destroyed: Clear first; after that the index is not used.
// Builds with SATOVI_CHECK_INVARIANTS (debug and sanitizer builds) check the whole invariant
// whenever the table is rebuilt or renumbered, which costs a pass over it anyway, and the entry that
// each change touches; other builds check nothing.
class NameIndex {
 public:
  explicit NameIndex(const std::vector<TComponent*>& list) : list_(list) {}

  TComponent* Find(std::string_view name) const;
  // The component at that position must be named, and no other entry may bear its name in any case.
  void Insert(std::size_t position);
  // Makes room for one more entry, so that the next Insert cannot fail.
  void Reserve();
  // Drops the entry of the component at that position, while it still bears its name.
  void Erase(std::size_t position);
  // The component at that position has left the list: the later ones have moved down by one, and
  // so do their entries. Nothing moved when it was the last, which is how an owner frees its
  // components one by one; from anywhere else, the list itself has moved everything after it.
  void Removed(std::size_t position);
  void Clear();

 private:
  // Slots hold a position plus kFirst; the two values below it mark empty and erased slots.
  static constexpr std::uint32_t kEmpty = 0;
  static constexpr std::uint32_t kTombstone = 1;
  static constexpr std::uint32_t kFirst = 2;

  static std::uint64_t Hash(std::string_view name);
  std::size_t SlotOf(std::string_view name) const;
  bool NeedsRoom() const { return (used_ + 1) * 4 > slots_.size() * 3; }
  void Grow();
  void CheckInvariant() const;

  const std::vector<TComponent*>& list_;
  std::vector<std::uint32_t> slots_;
  std::size_t used_ = 0;  // live entries and tombstones: what the probe lengths depend on
  std::size_t live_ = 0;
};
