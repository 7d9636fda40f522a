/*
 * Turns parsed layout values into colours, character sets and font styles. Property tables reach
 * these overloads through StoredValueAs, which picks one by its type_identity tag. Each checks the
 * kind of value first, and whatever it does not recognise goes to BadStoredValue, which throws
 * with the property's line, so a bad value never reaches a setter.
 */
#include "Graphics.h"

#include <array>
#include <utility>

#include "platform/layout/StoredLayout.h"

TColor ReadStored(std::type_identity<TColor>, const StoredProperty& p, const StoredHandlers&) {
  if (p.value.kind == StoredValue::Kind::Integer) {
    if (p.value.integer < 0 || p.value.integer > 0xffffff) BadStoredValue(p, "colour out of range");
    const auto bgr = static_cast<std::uint32_t>(p.value.integer);  // stored as $00BBGGRR
    // Swaps the outer bytes and keeps the middle one: 255 is 0x0000ff, red in the low byte, and
    // becomes 0xff0000.
    return TColor{TColor::System::None, ((bgr & 0xff) << 16) | (bgr & 0xff00) | (bgr >> 16)};
  }
  if (p.value.kind == StoredValue::Kind::Ident) {
    static constexpr std::array<std::pair<std::string_view, TColor>, 5> kColors{{
        {"clBtnFace", clBtnFace}, {"clWindowText", clWindowText}, {"clWindow", clWindow},
        {"clBlack", clBlack}, {"clWhite", clWhite}}};
    for (const auto& [name, color] : kColors) {
      if (p.value.text == name) return color;
    }
  }
  BadStoredValue(p, "unknown colour");
}

TFontCharset ReadStored(std::type_identity<TFontCharset>, const StoredProperty& p, const StoredHandlers&) {
  if (p.value.kind == StoredValue::Kind::Ident && p.value.text == "DEFAULT_CHARSET") return TFontCharset::Default;
  if (p.value.kind == StoredValue::Kind::Ident && p.value.text == "ANSI_CHARSET") return TFontCharset::Ansi;
  BadStoredValue(p, "unknown character set");
}

TFontStyles ReadStored(std::type_identity<TFontStyles>, const StoredProperty& p, const StoredHandlers&) {
  if (p.value.kind != StoredValue::Kind::Set) BadStoredValue(p, "expected a set such as [fsBold]");
  // Starts with every style off, so [] gives a plain font; a repeated element just sets its flag
  // again.
  TFontStyles style;
  for (const std::string& element : p.value.set) {
    if (element == "fsBold") style.bold = true;
    else if (element == "fsItalic") style.italic = true;
    else if (element == "fsUnderline") style.underline = true;
    else if (element == "fsStrikeOut") style.strike_out = true;
    else BadStoredValue(p, "unknown font style " + element);
  }
  return style;
}
