#include "NameIndex.h"

#include <cassert>

#include "Component.h"

namespace {

// Marks a slot whose entry was erased, so that probes for later entries go on past it.
TComponent* const kTombstone = reinterpret_cast<TComponent*>(alignof(TComponent));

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
  while (slots_[slot] != nullptr && (slots_[slot] == kTombstone || !SameName(slots_[slot]->Name(), name))) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

TComponent* NameIndex::Find(std::string_view name) const {
  if (live_ == 0) return nullptr;
  return slots_[SlotOf(name)];
}

void NameIndex::Insert(TComponent* component) {
  assert(!component->Name().empty() && Find(component->Name()) == nullptr);
  Reserve();
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Hash(component->Name()) & mask;
  while (slots_[slot] != nullptr && slots_[slot] != kTombstone) slot = (slot + 1) & mask;
  if (slots_[slot] == nullptr) ++used_;
  slots_[slot] = component;
  ++live_;
}

void NameIndex::Erase(TComponent* component) {
  if (live_ == 0) return;
  const std::size_t slot = SlotOf(component->Name());
  assert(slots_[slot] == component);
  slots_[slot] = kTombstone;
  --live_;
}

void NameIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = live_ = 0;
}

void NameIndex::Reserve() {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
}

void NameIndex::Grow() {
  // Rehashing drops the tombstones; size the table for the live entries at most half full. The
  // new table is made before the old one is touched, so a failed allocation loses no entry.
  std::size_t size = 16;
  while (size < (live_ + 1) * 4) size *= 2;
  std::vector<TComponent*> old(size, nullptr);
  old.swap(slots_);
  used_ = live_ = 0;
  for (TComponent* component : old) {
    if (component != nullptr && component != kTombstone) Insert(component);
  }
}
