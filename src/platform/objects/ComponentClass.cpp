#include "ComponentClass.h"

#include <cassert>
#include <vector>

namespace {
// Filled while the program starts, before main; a function's static, so that it exists before the
// first registration, whatever the order in which the files start.
std::vector<ComponentClass>& Registered() {
  static std::vector<ComponentClass> classes;
  return classes;
}
}  // namespace

void ComponentClass::Add(const ComponentClass& component_class) {
  assert(Find(component_class.name) == nullptr && "a component class registered twice");
  Registered().push_back(component_class);
}

std::span<const ComponentClass> ComponentClass::All() { return Registered(); }

const ComponentClass* ComponentClass::Find(std::string_view name) {
  for (const ComponentClass& candidate : Registered()) {
    if (candidate.name == name) return &candidate;
  }
  return nullptr;
}
