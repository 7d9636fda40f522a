/*
 * Turns a parsed layout into live components. ReadForm handles the form first and then its
 * children in stored order, picking a creator for each child by its class name. Properties pass
 * through the SetStoredProperty of the object's class, and the StoredValueAs specialisations
 * convert a parsed value to the type wanted, or refuse it. Failures in the layout's values, names
 * and classes leave as ELayoutError with a line of the layout. Nothing is rolled back: components
 * made before a failure stay with the form that owns them.
 */
#include "FormReader.h"

#include <array>
#include <limits>
#include <type_traits>

#include "CheckBox.h"
#include "Exceptions.h"
#include "Form.h"
#include "Label.h"
#include "PropertyTable.h"
#include "Timer.h"

namespace {

using Kind = StoredValue::Kind;

// Being noreturn, it lets the conversions below end in a call to it without returning a value.
[[noreturn]] void Bad(const StoredProperty& property, const std::string& what) {
  throw ELayoutError(property.line, "bad value for " + property.path + ": " + what);
}

}  // namespace

template <>
std::int32_t StoredValueAs<std::int32_t>(const StoredProperty& p, TForm&) {
  if (p.value.kind != Kind::Integer) Bad(p, "expected a number");
  if (p.value.integer < std::numeric_limits<std::int32_t>::min() || p.value.integer > std::numeric_limits<std::int32_t>::max()) {
    Bad(p, "number out of range");
  }
  return static_cast<std::int32_t>(p.value.integer);
}

template <>
std::uint32_t StoredValueAs<std::uint32_t>(const StoredProperty& p, TForm&) {
  if (p.value.kind != Kind::Integer) Bad(p, "expected a number");
  // The range is checked before the cast, which would otherwise wrap silently: -1 would become
  // 4294967295.
  if (p.value.integer < 0 || p.value.integer > std::numeric_limits<std::uint32_t>::max()) Bad(p, "number out of range");
  return static_cast<std::uint32_t>(p.value.integer);
}

template <>
bool StoredValueAs<bool>(const StoredProperty& p, TForm&) {
  // The match is exact, so true in lower case is refused.
  if (p.value.kind == Kind::Ident && p.value.text == "True") return true;
  if (p.value.kind == Kind::Ident && p.value.text == "False") return false;
  Bad(p, "expected True or False");
}

template <>
std::string_view StoredValueAs<std::string_view>(const StoredProperty& p, TForm&) {
  if (p.value.kind != Kind::String) Bad(p, "expected a quoted string");
  // The view points into the parsed property, which ReadForm frees when it returns; whoever keeps
  // the text longer needs a copy.
  return p.value.text;
}

template <>
TColor StoredValueAs<TColor>(const StoredProperty& p, TForm&) {
  if (p.value.kind == Kind::Integer) {
    if (p.value.integer < 0 || p.value.integer > 0xffffff) Bad(p, "colour out of range");
    const auto bgr = static_cast<std::uint32_t>(p.value.integer);  // stored as $00BBGGRR
    // Swaps the outer bytes and keeps green in place: $00FF8000 becomes 0x0080FF. The range check
    // above guarantees that the last shift leaves a single byte.
    return TColor{TColor::System::None, ((bgr & 0xff) << 16) | (bgr & 0xff00) | (bgr >> 16)};
  }
  if (p.value.kind == Kind::Ident) {
    static constexpr std::array<std::pair<std::string_view, TColor>, 5> kColors{{
        {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText}, {"clWindow", clWindow},
        {"clBlack", clBlack}, {"clWhite", clWhite}}};
    for (const auto& [name, color] : kColors) {
      if (p.value.text == name) return color;
    }
  }
  Bad(p, "unknown colour");
}

template <>
TFontCharset StoredValueAs<TFontCharset>(const StoredProperty& p, TForm&) {
  if (p.value.kind == Kind::Ident && p.value.text == "DEFAULT_CHARSET") return TFontCharset::Default;
  if (p.value.kind == Kind::Ident && p.value.text == "ANSI_CHARSET") return TFontCharset::Ansi;
  Bad(p, "unknown character set");
}

template <>
TFontStyles StoredValueAs<TFontStyles>(const StoredProperty& p, TForm&) {
  if (p.value.kind != Kind::Set) Bad(p, "expected a set such as [fsBold]");
  // All styles start off, so an empty set gives plain text, and a repeated element changes
  // nothing.
  TFontStyles style;
  for (const std::string& element : p.value.set) {
    if (element == "fsBold") style.bold = true;
    else if (element == "fsItalic") style.italic = true;
    else if (element == "fsUnderline") style.underline = true;
    else if (element == "fsStrikeOut") style.strike_out = true;
    else Bad(p, "unknown font style " + element);
  }
  return style;
}

template <>
TNotifyEvent StoredValueAs<TNotifyEvent>(const StoredProperty& p, TForm& form) {
  if (p.value.kind != Kind::Ident) Bad(p, "expected the name of a handler");
  // The handler is bound to this very form, and its name must match a row of the method table
  // letter for letter.
  for (const MethodBinding& method : form.FormClass().methods) {
    if (method.name == p.value.text) return method.bind(form);
  }
  throw ELayoutError(p.line, "unknown handler " + p.value.text + " for " + p.path);
}

namespace {

// Gives the object its stored properties in the order in which they are stored, each through T's
// table. An error of the class layer, such as a refused timer, names the line that caused it.
template <class T>
void SetProperties(T& object, std::string_view class_name, const StoredObject& stored, TForm& form) {
  for (const StoredProperty& property : stored.properties) {
    bool known = false;
    try {
      known = T::SetStoredProperty(object, property, form);
    } catch (const ELayoutError&) {
      // This error already carries its line, so it passes unchanged instead of being wrapped
      // below.
      throw;
    } catch (const Exception& error) {
      throw ELayoutError(property.line, error.what());
    }
    // False means that the class has no property of that path; reading stops there rather than
    // skipping it.
    if (!known) {
      throw ELayoutError(property.line, "unknown property " + property.path + " of " + std::string(class_name));
    }
  }
}

// A refused name is reported at the line of the object, since no property is involved.
void NameComponent(TComponent& component, const StoredObject& object) {
  try {
    component.SetName(object.name);
  } catch (const Exception& error) {
    throw ELayoutError(object.line, error.what());
  }
}

// Creates a component of class T with the form as owner, names it, binds the form class's field of
// its name, makes a control a child of the form, and gives it its stored properties.
template <class T>
void CreateComponent(TForm& form, const StoredObject& stored) {
  // The form owns the component from here on, so the throws below need no delete.
  auto* component = new T(&form);
  NameComponent(*component, stored);
  for (const FieldBinding& field : form.FormClass().fields) {
    // A component whose name has no row is simply left unbound; only a row of the same name with
    // another class is an error.
    if (field.name == stored.name && !field.bind(form, component)) {
      throw ELayoutError(stored.line, "field " + stored.name + " is not of class " + stored.class_name);
    }
  }
  // Joining the form here, one child after another, makes the stored order the painting order. A
  // timer is no control, so for it this line compiles to nothing.
  if constexpr (std::is_base_of_v<TControl, T>) component->SetParent(&form);
  SetProperties(*component, stored.class_name, stored, form);
}

// The classes that a stored layout can create; each keeps its table of properties beside its code.
struct StoredClass {
  std::string_view name;
  void (*create)(TForm& form, const StoredObject& stored);
};

// A new class needs a row here, a constructor taking its owner and a static SetStoredProperty.
const StoredClass kClasses[] = {
    {"TLabel", CreateComponent<TLabel>},
    {"TCheckBox", CreateComponent<TCheckBox>},
    {"TTimer", CreateComponent<TTimer>},
};

}  // namespace

void ReadForm(TForm& form, std::string_view text) {
  const std::unique_ptr<StoredObject> root = ParseStoredLayout(text);
  const TFormClass& form_class = form.FormClass();
  // Checked before the form is touched, so a layout of another class changes nothing.
  if (root->class_name != form_class.name) {
    throw ELayoutError(root->line, "the layout is of class " + root->class_name + ", not " + std::string(form_class.name));
  }
  NameComponent(form, *root);
  // An OnCreate among these is only stored; TForm::Create calls it once the children exist and are
  // scaled.
  SetProperties(form, form_class.name, *root, form);

  for (const auto& child : root->children) {
    const StoredClass* stored_class = nullptr;
    for (const StoredClass& candidate : kClasses) {
      if (candidate.name == child->class_name) stored_class = &candidate;
    }
    if (stored_class == nullptr) throw ELayoutError(child->line, "unknown class " + child->class_name);
    stored_class->create(form, *child);
  }
}
