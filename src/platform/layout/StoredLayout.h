#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A stored form layout, as text:
//
//   object Form1: TForm1
//     Caption = 'Form1'
//     Font.Style = [fsBold]
//     object Timer1: TTimer
//       Interval = 100
//     end
//   end
//
// One object or property per line; indentation is free. A value is an integer, a quoted string
// ('' stands for a quote), an identifier, or a set of identifiers in brackets.
struct StoredValue {
  enum class Kind { Integer, String, Ident, Set };
  Kind kind = Kind::Integer;
  std::int64_t integer = 0;
  std::string text;               // String and Ident
  std::vector<std::string> set;   // Set
};

struct StoredProperty {
  std::string path;  // "Caption", "Font.Name"
  StoredValue value;
  int line = 0;
};

struct StoredObject {
  std::string name;
  std::string class_name;
  int line = 0;
  std::vector<StoredProperty> properties;
  std::vector<std::unique_ptr<StoredObject>> children;
};

// Only the form holds objects: the components of a layout are the form's children, and an object
// inside one of them is refused with the line of that object.
inline constexpr int kMaxStoredDepth = 2;

// Reads the text into its tree; ELayoutError names the line of the first fault.
std::unique_ptr<StoredObject> ParseStoredLayout(std::string_view text);

class StoredHandlers;

// A stored value that is not of the type its property takes: an ELayoutError naming the line, the
// property and what was wrong ("expected a number").
[[noreturn]] void BadStoredValue(const StoredProperty& property, const std::string& what);

// The stored value as each type that a property may take (PropertyTable.h). These are the stored
// kinds themselves; a type of the layer's own says how it is read beside its declaration.
std::int32_t ReadStored(std::type_identity<std::int32_t>, const StoredProperty& property, const StoredHandlers&);
std::uint32_t ReadStored(std::type_identity<std::uint32_t>, const StoredProperty& property, const StoredHandlers&);
bool ReadStored(std::type_identity<bool>, const StoredProperty& property, const StoredHandlers&);
std::string_view ReadStored(std::type_identity<std::string_view>, const StoredProperty& property, const StoredHandlers&);
