#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "NameIndex.h"
#include "PartPools.h"
#include "String.h"

// The root of every object that raises or handles events.
class TObject {
 public:
  virtual ~TObject() = default;
};

// A component has an owner, which frees it, and owns the components created with it as their owner,
// in the order in which they joined. A component's name is empty or an identifier that no other
// component of the same owner bears in any letter case.
class TComponent : public TObject {
 private:
  struct Owned {
    std::vector<TComponent*> list;
    NameIndex names{list};
    bool destroying = false;
    bool loading = false;
  };

 protected:
  // The component's field part (see PartPools.h); each class made by the thousand that adds fields
  // derives its own and makes it with MakeFields. A field part has no virtual table: its kind says which part it is, so
  // that it is destroyed as what it is, and costs a byte of the padding after the tag, where a
  // virtual table pointer would cost eight bytes in every component.
  struct Fields {
    Fields() = default;
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;
    static void* operator new(std::size_t size) { return component_fields::Allocate(size); }
    static void operator delete(void* part, std::size_t size) noexcept { component_fields::Free(part, size); }

    TComponent* owner = nullptr;  // read when the component joins, leaves or is renamed, not in scans
    std::unique_ptr<Owned> owned;  // only components that own something pay for the list
    std::int32_t tag = 0;
    std::uint8_t kind = 0;  // set by MakeFields
    // A derived part's first fields fill the padding that follows (the ABI lays them there, since
    // a Fields is not a plain aggregate); each class asserts the size of its part.
  };
  struct DestroyFields {
    void operator()(Fields* part) const noexcept;
  };
  using FieldsPtr = std::unique_ptr<Fields, DestroyFields>;
  template <class Part>
  static FieldsPtr MakeFields() {
    static const std::uint8_t kind = FieldsKind([](Fields* part) noexcept { delete static_cast<Part*>(part); });
    FieldsPtr part(new Part);
    part->kind = kind;
    return part;
  }

 public:
  explicit TComponent(TComponent* owner) : TComponent(owner, MakeFields<Fields>()) {}
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  // Components lie one after another in creation order, their names beside them (PartPools.h), so
  // a component is made with new: one made on the stack or as a member has no name slot, and its
  // constructor throws std::logic_error. A failed allocation throws std::bad_alloc, as the global
  // operator new does.
  static void* operator new(std::size_t size);
  static void operator delete(void* part, std::size_t size) noexcept;

  TComponent* Owner() const { return fields_->owner; }

  const String& Name() const { return NameSlot(); }
  void SetName(std::string_view name);

  std::int32_t Tag() const { return fields_->tag; }
  void SetTag(std::int32_t tag) { fields_->tag = tag; }

  int ComponentCount() const { return fields_->owned ? static_cast<int>(fields_->owned->list.size()) : 0; }
  // The owned component at index (0 .. ComponentCount()-1), in the order in which they joined.
  // Inline: programs call it once per component when they search the list by name. The check is
  // written as two signed comparisons with ComponentCount() itself, so that in a loop over
  // 0 .. ComponentCount()-1 the compiler sees it can never fail and drops it; folded into one
  // unsigned comparison it stays in the loop.
  TComponent* Components(int index) const {
    if (index < 0 || index >= ComponentCount()) [[unlikely]] ThrowIndexOutOfBounds(index);
    return fields_->owned->list[static_cast<std::size_t>(index)];
  }
  // The owned component of that name in any letter case, or null.
  TComponent* FindComponent(std::string_view name) const;

  // While a component is being read from a stored layout, the components it owns wait with work
  // that depends on properties still to come.
  bool Loading() const { return fields_->owned && fields_->owned->loading; }

 protected:
  // A class with a field part of its own passes it here.
  TComponent(TComponent* owner, FieldsPtr fields);
  Fields& fields() const { return *fields_; }

  // Called after the name has changed.
  virtual void NameChanged(std::string_view /*old_name*/) {}
  void SetLoading(bool loading);

  // Frees every owned component, the newest first. Each slot is cleared before its component goes,
  // so a destructor that frees a sibling finds a consistent list.
  void DestroyComponents();

  // Frees those owned components for which pick is true, in the order in which they joined.
  template <class Pick>
  void DestroyComponentsWhere(Pick pick);

 private:
  [[noreturn]] static void ThrowIndexOutOfBounds(int index);
  // Numbers a kind of field part by the function that destroys it, once per kind; for the GUI
  // thread, as the pools are.
  using FieldsDestroyer = void (*)(Fields*) noexcept;
  static std::uint8_t FieldsKind(FieldsDestroyer destroy);
  static FieldsDestroyer* FieldsDestroyers();
  // Where the component stands in this owner's list; searched from the back, where the newest are.
  std::size_t PositionOf(const TComponent* component) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void FreeOwned(std::size_t index);

  // The name, in the object part's name slot. Inline and a fixed distance from the object, so that a
  // scan of Name() over an owner's list costs no more instructions than a member would.
  String& NameSlot() const {
    return *std::launder(reinterpret_cast<String*>(reinterpret_cast<std::uintptr_t>(this) + component_objects::kNameSlotOffset));
  }

  // The object part after the virtual table pointer, as PartPools.h describes.
  FieldsPtr fields_;
};

template <class Pick>
void TComponent::DestroyComponentsWhere(Pick pick) {
  Owned* owned = fields_->owned.get();
  if (owned == nullptr) return;
  owned->destroying = true;
  owned->names.Clear();
  auto& list = owned->list;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] != nullptr && pick(list[i])) FreeOwned(i);
  }
}
