/*
 * Finds components by name, folding only ASCII letters, in a linear-probing table whose slots hold
 * list positions. Names are read through the list on every comparison and rebuild, so list and
 * table must agree at each call. Find and Erase share the probe in SlotOf.
 */
#include "NameIndex.h"

#include <cassert>

#include "Component.h"

namespace {

constexpr char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

}  // namespace

std::uint64_t NameIndex::Hash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the case-folded bytes
  for (char c : name) {
    hash ^= static_cast<unsigned char>(Fold(c));
    hash *= 1099511628211ull;
  }
  // The slot comes from the low bits, so higher bits are mixed into them.
  return hash ^ (hash >> 29);
}

std::size_t NameIndex::SlotOf(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Hash(name) & mask;
  // Ends only at a match or an empty slot, which the load limit guarantees; tombstones are passed
  // over.
  while (slots_[slot] != kEmpty && (slots_[slot] == kTombstone || !SameName(list_[slots_[slot] - kFirst]->Name(), name))) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

TComponent* NameIndex::Find(std::string_view name) const {
  if (live_ == 0) return nullptr;
  const std::uint32_t entry = slots_[SlotOf(name)];
  return entry == kEmpty ? nullptr : list_[entry - kFirst];
}

void NameIndex::Insert(std::size_t position) {
  const std::string_view name = list_[position]->Name();
  assert(!name.empty() && Find(name) == nullptr);
  Reserve();
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Hash(name) & mask;
  while (slots_[slot] != kEmpty && slots_[slot] != kTombstone) slot = (slot + 1) & mask;
  // A reused tombstone is already counted in used_.
  if (slots_[slot] == kEmpty) ++used_;
  slots_[slot] = static_cast<std::uint32_t>(position + kFirst);
  ++live_;
}

void NameIndex::Erase(std::size_t position) {
  // After Clear there are no slots to probe.
  if (live_ == 0) return;
  const std::size_t slot = SlotOf(list_[position]->Name());
  assert(slots_[slot] == position + kFirst);
  slots_[slot] = kTombstone;
  --live_;
}

void NameIndex::Removed(std::size_t position) {
  for (std::uint32_t& entry : slots_) {
    // With position 2 removed, the entry for position 5 goes from 7 to 6.
    if (entry >= kFirst && entry - kFirst > position) --entry;
  }
}

void NameIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = live_ = 0;
}

void NameIndex::Reserve() {
  // With 16 slots, 12 may be in use; the next Reserve rebuilds. An empty table grows at once.
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
}

void NameIndex::Grow() {
  // Rehashing drops the tombstones; the table grows at three quarters full and starts again at most
  // half full. The new table is made before the old one is touched, so a failed allocation loses no
  // entry.
  std::size_t size = 16;
  while (size < (live_ + 1) * 2) size *= 2;
  std::vector<std::uint32_t> old(size, kEmpty);
  old.swap(slots_);
  used_ = live_ = 0;
  for (const std::uint32_t entry : old) {
    // Insert calls Reserve again, but the new size leaves room, so Grow does not recurse.
    if (entry >= kFirst) Insert(entry - kFirst);
  }
}
