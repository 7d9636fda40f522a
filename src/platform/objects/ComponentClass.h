#pragma once

#include <span>
#include <string_view>
#include <vector>

class StoredHandlers;
class TComponent;
struct StoredPath;
struct StoredProperty;

// A component class that a stored layout can name: how the form reader makes one and gives it its
// stored properties. Each class registers itself in its .cpp, beside its table of properties:
//   [[maybe_unused]] const bool kRegistered = ComponentClass::Register<TLabel>("TLabel");
// The layer's library is linked whole (CMakeLists.txt), so that no registration is left behind.
// A new class thus touches its own file pair, the layer's list of sources in CMakeLists.txt, and
// the round-trip cases of its rows in tests/core/FormReaderTest.cpp, which walks every registered
// class's tables (stored_paths) and fails for a row without a case.
struct ComponentClass {
  std::string_view name;
  TComponent* (*create)(TComponent* owner);
  // False when the class has no property of that path.
  bool (*set_property)(TComponent& component, const StoredProperty& property, const StoredHandlers& handlers);
  // Every row that set_property looks through, with the class whose table holds it.
  void (*stored_paths)(std::vector<StoredPath>& paths);

  template <class T>
  static bool Register(std::string_view name) {
    Add({name, [](TComponent* owner) -> TComponent* { return new T(owner); },
         [](TComponent& component, const StoredProperty& property, const StoredHandlers& handlers) {
           return T::SetStoredProperty(static_cast<T&>(component), property, handlers);
         },
         &T::StoredPaths});
    return true;
  }
  // The registered class of that name, or null.
  static const ComponentClass* Find(std::string_view name);
  // Every registered class, in the order of registration.
  static std::span<const ComponentClass> All();

 private:
  static void Add(const ComponentClass& component_class);
};
