#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

class StoredHandlers;
struct StoredProperty;

// A colour: either an RGB value or one of the system's colours, which the backend resolves.
struct TColor {
  enum class System : std::uint8_t { None, BtnFace, WindowText, Window };
  System system = System::None;
  std::uint32_t rgb = 0;  // 0xRRGGBB when system is None

  bool operator==(const TColor&) const = default;
};
inline constexpr TColor clBtnFace{TColor::System::BtnFace, 0};
inline constexpr TColor clWindowText{TColor::System::WindowText, 0};
inline constexpr TColor clWindow{TColor::System::Window, 0};
inline constexpr TColor clBlack{TColor::System::None, 0x000000};
inline constexpr TColor clWhite{TColor::System::None, 0xffffff};

enum class TFontCharset : std::uint8_t { Default, Ansi };

struct TFontStyles {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  bool operator==(const TFontStyles&) const = default;
};

// Height is in pixels: negative for the height of the characters alone, positive for the cell with
// its internal leading.
struct TFont {
  std::string name = "MS Sans Serif";
  std::int32_t height = -11;
  TColor color = clWindowText;
  TFontStyles style;
  TFontCharset charset = TFontCharset::Default;
  bool operator==(const TFont&) const = default;
};

// How a stored layout gives these types (Graphics.cpp): a colour as $00BBGGRR or by name, a
// character set and the font's styles ([fsBold, fsItalic]) by name.
TColor ReadStored(std::type_identity<TColor>, const StoredProperty& property, const StoredHandlers&);
TFontCharset ReadStored(std::type_identity<TFontCharset>, const StoredProperty& property, const StoredHandlers&);
TFontStyles ReadStored(std::type_identity<TFontStyles>, const StoredProperty& property, const StoredHandlers&);

struct TSize {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  bool operator==(const TSize&) const = default;
};

// Left and top inclusive, right and bottom exclusive.
struct TRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  bool Intersects(const TRect& other) const {
    return !Empty() && !other.Empty() && left < other.right && other.left < right && top < other.bottom &&
           other.top < bottom;
  }
  bool operator==(const TRect&) const = default;
};
