#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/controls/Graphics.h"
#include "platform/objects/NotifyEvent.h"
#include "StoredHandlers.h"
#include "StoredLayout.h"

// What a stored layout may set on a class. Every class that a layout can name keeps a table of its
// own properties beside its code, in its .cpp, returned by its StoredProperties(); its
// SetStoredProperty looks there first and then in its base class's table. A row names the property
// as the layout spells it and sets it through the class's own setter; the stored value is converted
// to the setter's parameter type, and a value that is not of that type is an ELayoutError naming
// the line.
//
// Adding a stored property to a class touches that class alone, and its test:
// - the field: in the class itself, or for a class made by the thousand in its field part
//   (PartPools.h). A control's flag goes into its part's class flags (Control.h) and costs nothing;
//   any other field there grows the part, and the size checked beside the class says by how much;
// - the accessor pair, the setter taking a type that a layout can give (below);
// - the row, Property<&TLabel::SetX>("X"), in the class's table;
// - a round-trip case in tests/core/FormReaderTest.cpp, which walks every registered class's
//   tables (ComponentClass.h) and fails for a row without one.
//
// A type that a layout can give says how, beside its own declaration, as a class registers itself
// beside its own code: a function found by its type,
//   TAlignment ReadStored(std::type_identity<TAlignment>, const StoredProperty&, const StoredHandlers&);
// that returns the value or calls BadStoredValue. The stored kinds themselves (numbers, truth
// values, strings) are StoredLayout.h's; colours and font parts Graphics.h's, handlers
// StoredHandlers.h's. A setter of a type with no such function does not compile.
template <class T>
T StoredValueAs(const StoredProperty& property, const StoredHandlers& handlers) {
  return ReadStored(std::type_identity<T>{}, property, handlers);
}

template <class T>
struct PropertyRow {
  std::string_view path;  // "Caption", "Font.Name"
  void (*set)(T& object, const StoredProperty& property, const StoredHandlers& handlers);
};

namespace property_table_detail {
template <class Setter>
struct SetterOf;
template <class C, class A>
struct SetterOf<void (C::*)(A)> {
  using Class = C;
  using Value = std::remove_cvref_t<A>;
};
}  // namespace property_table_detail

// A row that hands the value to one of the class's setters: Property<&TLabel::SetAutoSize>("AutoSize").
template <auto Setter>
constexpr auto Property(std::string_view path) {
  using Traits = property_table_detail::SetterOf<decltype(Setter)>;
  return PropertyRow<typename Traits::Class>{
      path, [](typename Traits::Class& object, const StoredProperty& property, const StoredHandlers& handlers) {
        (object.*Setter)(StoredValueAs<typename Traits::Value>(property, handlers));
      }};
}

// A row for a property that a class accepts and has no use for: its value is checked and dropped.
template <class T, class Value>
constexpr PropertyRow<T> IgnoredProperty(std::string_view path) {
  return {path, [](T&, const StoredProperty& property, const StoredHandlers& handlers) { (void)StoredValueAs<Value>(property, handlers); }};
}

// A row's place in the tables that a class's SetStoredProperty looks through: the class that
// holds the row, and the row's path.
struct StoredPath {
  std::string_view table;
  std::string_view path;
  bool operator==(const StoredPath&) const = default;
};
template <class T>
void AppendStoredPaths(std::string_view table, std::span<const PropertyRow<T>> rows, std::vector<StoredPath>& paths) {
  for (const PropertyRow<T>& row : rows) paths.push_back({table, row.path});
}

// Sets the property through the row of its path; false when the table has none.
template <class T>
bool SetFromTable(std::span<const PropertyRow<T>> rows, std::type_identity_t<T>& object, const StoredProperty& property,
                  const StoredHandlers& handlers) {
  for (const PropertyRow<T>& row : rows) {
    if (row.path == property.path) {
      row.set(object, property, handlers);
      return true;
    }
  }
  return false;
}
