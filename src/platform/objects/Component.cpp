#include "Component.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "Exceptions.h"
#include "RunTime.h"

namespace {
// Object parts handed out by operator new whose constructor has not yet run. New-expressions nest
// only while the arguments of a constructor are evaluated, so a few suffice.
struct Pending {
  std::array<const void*, 8> parts{};
  std::size_t count = 0;

  bool Take(const void* part) {
    for (std::size_t i = count; i-- > 0;) {
      if (parts[i] == part) {
        parts[i] = parts[--count];
        return true;
      }
    }
    return false;
  }
};
Pending& PendingParts() {
  static Pending pending;  // the pools are the GUI thread's, and so is this
  return pending;
}
}  // namespace

void* TComponent::operator new(std::size_t size) {
  Pending& pending = PendingParts();
  if (pending.count == pending.parts.size()) throw std::length_error("new-expressions of components nested too deeply");
  void* part = component_objects::Allocate(size);
  pending.parts[pending.count++] = part;
  return part;
}

void TComponent::operator delete(void* part, std::size_t size) noexcept {
  PendingParts().Take(part);  // a constructor that threw before its TComponent part ran
  component_objects::Free(part, size);
}

TComponent::TComponent(TComponent* owner, FieldsPtr fields) : fields_(std::move(fields)) {
  static_assert(sizeof(String) == component_objects::kNameSlotBytes);
  if (!PendingParts().Take(this)) throw std::logic_error("A component is made with new");
  new (&NameSlot()) String();
  if (owner != nullptr) owner->InsertComponent(this);
}

namespace {
// One kind per class with a field part of its own, numbered by the part's kind byte: the table has a
// slot for every value of the byte, so that no number the byte holds falls outside it.
constexpr std::size_t kFieldsKinds = std::size_t{1} << (8 * sizeof(std::uint8_t));
}  // namespace

TComponent::FieldsDestroyer* TComponent::FieldsDestroyers() {
  static_assert(sizeof(Fields::kind) == sizeof(std::uint8_t), "the table of kinds spans the kind byte");
  static FieldsDestroyer destroyers[kFieldsKinds];
  return destroyers;
}

std::uint8_t TComponent::FieldsKind(FieldsDestroyer destroy) {
  static std::size_t count = 0;
  // Past that many classes the kind byte would wrap: the first component of the class that finds
  // no room fails as a refused allocation does, and every class numbered before it goes on working.
  if (count == kFieldsKinds) throw EOutOfResources("Too many component classes with state of their own");
  FieldsDestroyers()[count] = destroy;
  return static_cast<std::uint8_t>(count++);
}

void TComponent::DestroyFields::operator()(Fields* part) const noexcept { FieldsDestroyers()[part->kind](part); }

TComponent::~TComponent() {
  DestroyComponents();
  if (TComponent* owner = Owner()) owner->RemoveComponent(this);
  NameSlot().~String();
}

void TComponent::SetName(std::string_view name) {
  if (name == NameSlot().view()) return;
  if (!name.empty() && !IsValidIdent(name)) {
    throw EComponentError("\"" + std::string(name) + "\" is not a valid component name");
  }
  TComponent* const owner = Owner();
  if (owner != nullptr && !name.empty()) {
    TComponent* bearer = owner->FindComponent(name);
    if (bearer != nullptr && bearer != this) {
      throw EComponentError("A component named " + std::string(name) + " already exists");
    }
  }
  // Whatever may fail for want of memory is done before the index changes, so that a failed
  // rename leaves the old name, still indexed.
  String new_name(name);
  const std::string old_name(NameSlot().view());
  Owned* index = owner != nullptr ? owner->fields_->owned.get() : nullptr;
  const std::size_t position = index != nullptr ? owner->PositionOf(this) : 0;
  if (index != nullptr && !new_name.empty()) index->names.Reserve();
  if (index != nullptr && !NameSlot().empty()) index->names.Erase(position);
  NameSlot().swap(new_name);
  if (index != nullptr && !NameSlot().empty()) index->names.Insert(position);
  NameChanged(old_name);
}

void TComponent::ThrowIndexOutOfBounds(int index) {
  throw Exception(std::string("List index out of bounds (" + IntToStr(index) + ")"));
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (!fields_->owned || name.empty()) return nullptr;
  return fields_->owned->names.Find(name);
}

void TComponent::SetLoading(bool loading) {
  if (!fields_->owned) fields_->owned = std::make_unique<Owned>();
  fields_->owned->loading = loading;
}

void TComponent::InsertComponent(TComponent* component) {
  assert(component->Owner() == nullptr);
  auto& owned = fields_->owned;
  if (!owned) owned = std::make_unique<Owned>();
  assert(!owned->destroying && "a component joined an owner that is being destroyed");
  // A component is created unnamed, so it joins the list without touching the name index.
  owned->list.push_back(component);
  component->fields_->owner = this;
}

std::size_t TComponent::PositionOf(const TComponent* component) const {
  const auto& list = fields_->owned->list;
  std::size_t i = list.size();
  while (i > 0 && list[i - 1] != component) --i;
  assert(i > 0 && "the owner does not hold the component");
  return i - 1;
}

void TComponent::RemoveComponent(TComponent* component) {
  Owned* owned = fields_->owned.get();
  assert(owned != nullptr && component->Owner() == this);
  auto& list = owned->list;
  const std::size_t position = PositionOf(component);
  if (owned->destroying) {
    list[position] = nullptr;
  } else {
    if (!component->NameSlot().empty()) owned->names.Erase(position);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    owned->names.Removed(position);
  }
  component->fields_->owner = nullptr;
}

void TComponent::FreeOwned(std::size_t index) {
  TComponent* component = std::exchange(fields_->owned->list[index], nullptr);
  component->fields_->owner = nullptr;
  delete component;
}

void TComponent::DestroyComponents() {
  auto& owned = fields_->owned;
  if (!owned) return;
  owned->destroying = true;
  owned->names.Clear();
  auto& list = owned->list;
  while (!list.empty()) {
    if (list.back() != nullptr) FreeOwned(list.size() - 1);
    // The destructor may have freed siblings, which cleared their own slots.
    if (!list.empty() && list.back() == nullptr) list.pop_back();
  }
  owned.reset();
}
