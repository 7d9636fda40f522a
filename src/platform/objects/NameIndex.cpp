#include "NameIndex.h"

#include <cstdio>
#include <cstdlib>

#include "Component.h"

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

namespace {

#ifdef SATOVI_CHECK_INVARIANTS
constexpr bool kCheckInvariants = true;
#else
constexpr bool kCheckInvariants = false;
#endif

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "name index: %s\n", what);
  std::abort();
}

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
  return hash ^ (hash >> 29);
}

std::size_t NameIndex::SlotOf(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Hash(name) & mask;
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
  if constexpr (kCheckInvariants) Check(!name.empty() && Find(name) == nullptr, "an entry for a name that is taken");
  if (NeedsRoom()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Hash(name) & mask;
  while (slots_[slot] != kEmpty && slots_[slot] != kTombstone) slot = (slot + 1) & mask;
  if (slots_[slot] == kEmpty) ++used_;
  slots_[slot] = static_cast<std::uint32_t>(position + kFirst);
  ++live_;
  if constexpr (kCheckInvariants) Check(Find(name) == list_[position], "a new entry that its name does not find");
}

void NameIndex::Erase(std::size_t position) {
  if (live_ == 0) return;
  const std::size_t slot = SlotOf(list_[position]->Name());
  if constexpr (kCheckInvariants) Check(slots_[slot] == position + kFirst, "an erased name that had another entry");
  slots_[slot] = kTombstone;
  --live_;
}

void NameIndex::Removed(std::size_t position) {
  if (position == list_.size() || live_ == 0) return;  // the last one left: no entry moves
  for (std::uint32_t& entry : slots_) {
    if (entry >= kFirst && entry - kFirst > position) --entry;
  }
  if constexpr (kCheckInvariants) CheckInvariant();
}

void NameIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = live_ = 0;
}

void NameIndex::Reserve() {
  if (!NeedsRoom()) return;
  // Called before the owner changes anything, so the invariant holds here in full.
  if constexpr (kCheckInvariants) CheckInvariant();
  Grow();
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
    if (entry >= kFirst) Insert(entry - kFirst);
  }
}

void NameIndex::CheckInvariant() const {
  std::size_t live = 0;
  std::size_t tombstones = 0;
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    const std::uint32_t entry = slots_[slot];
    if (entry == kEmpty) continue;
    if (entry == kTombstone) {
      ++tombstones;
      continue;
    }
    ++live;
    const std::size_t position = entry - kFirst;
    Check(position < list_.size() && list_[position] != nullptr, "an entry outside the list");
    const std::string_view name = list_[position]->Name();
    Check(!name.empty(), "an entry for an unnamed component");
    // The probe stops at the first entry of the name: another slot means a second entry of the same
    // name, or an empty slot on the way.
    Check(SlotOf(name) == slot, "an entry that its name does not find");
  }
  Check(live == live_ && live + tombstones == used_, "counts that disagree with the table");
  Check(used_ * 4 <= slots_.size() * 3, "a table more than three quarters full");
  std::size_t named = 0;
  for (const TComponent* component : list_) {
    if (component != nullptr && !component->Name().empty()) ++named;
  }
  Check(named == live_, "a named component without an entry");
}
