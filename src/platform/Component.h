#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CompactString.h"
#include "NameIndex.h"

// The root of every object that raises or handles events.
class TObject {
 public:
  virtual ~TObject() = default;
};

// A component has an owner, which frees it, and owns the components created with it as their owner,
// in the order in which they joined. A component's name is empty or an identifier that no other
// component of the same owner bears in any letter case.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }

  const CompactString& Name() const { return name_; }
  void SetName(std::string_view name);

  std::int32_t Tag() const { return tag_; }
  void SetTag(std::int32_t tag) { tag_ = tag; }

  int ComponentCount() const { return owned_ ? static_cast<int>(owned_->list.size()) : 0; }
  // The owned component at index (0 .. ComponentCount()-1), in the order in which they joined.
  // Inline: programs call it once per component when they search the list by name.
  TComponent* Components(int index) const {
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(ComponentCount())) ThrowIndexOutOfBounds(index);
    return owned_->list[static_cast<std::size_t>(index)];
  }
  // The owned component of that name in any letter case, or null.
  TComponent* FindComponent(std::string_view name) const;

  static bool IsValidIdent(std::string_view name);

  // While a component is being read from a stored layout, the components it owns wait with work
  // that depends on properties still to come.
  bool Loading() const { return owned_ && owned_->loading; }

 protected:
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
  struct Owned {
    std::vector<TComponent*> list;
    NameIndex names{list};
    bool destroying = false;
    bool loading = false;
  };

  [[noreturn]] static void ThrowIndexOutOfBounds(int index);
  // Where the component stands in this owner's list; searched from the back, where the newest are.
  std::size_t PositionOf(const TComponent* component) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void FreeOwned(std::size_t index);

  // Kept small: a form holds thousands of components, and programs scan them all by name, so the
  // name comes first, where a scan finds it in the first cache line of the component.
  CompactString name_;
  TComponent* owner_;
  std::unique_ptr<Owned> owned_;  // only components that own something pay for the list
  std::int32_t tag_ = 0;
};

template <class Pick>
void TComponent::DestroyComponentsWhere(Pick pick) {
  if (!owned_) return;
  owned_->destroying = true;
  owned_->names.Clear();
  auto& list = owned_->list;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] != nullptr && pick(list[i])) FreeOwned(i);
  }
}
