#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class TComponent;

// The names of an owner's components, looked up in any letter case. An open-addressing table of
// component pointers: the names themselves stay in the components, so an entry costs one pointer.
class NameIndex {
 public:
  TComponent* Find(std::string_view name) const;
  // The component must be named, and no other entry may bear its name in any case.
  void Insert(TComponent* component);
  // Makes room for one more entry, so that the next Insert cannot fail.
  void Reserve();
  void Erase(TComponent* component);
  void Clear();

 private:
  static std::uint64_t Hash(std::string_view name);
  std::size_t SlotOf(std::string_view name) const;
  void Grow();

  std::vector<TComponent*> slots_;
  std::size_t used_ = 0;  // live entries and tombstones: what the probe lengths depend on
  std::size_t live_ = 0;
};
