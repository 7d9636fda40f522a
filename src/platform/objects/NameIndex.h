#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class TComponent;

// The names of an owner's components, looked up in any letter case, so that FindComponent and the
// check of a new name do not scan the list. An entry is a position in the owner's list (four bytes;
// the names stay in the components), so the owner tells the index of each change of the list in
// the order that NameIndex.cpp states.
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
