#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/application/Backend.h"
#include "Graphics.h"

// What a control paints itself on (TControl::Paint): a backend's surface for one repaint, and the
// part of the client area being repainted. It selects a font on the surface only when the font
// changes: the controls of a form mostly share one.
class Canvas {
 public:
  // clip: the parts being repainted, in client coordinates, and bounds the rectangle around them.
  Canvas(PaintSurface& surface, const TRect& bounds, std::span<const TRect> clip)
      : surface_(surface), bounds_(bounds), clip_(clip) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const TRect& Bounds() const { return bounds_; }
  // Whether any of rect is being repainted. Checked against each part where there are several.
  bool Meets(const TRect& rect) const {
    if (!rect.Intersects(bounds_)) return false;
    if (clip_.size() <= 1) return true;
    for (const TRect& part : clip_) {
      if (rect.Intersects(part)) return true;
    }
    return false;
  }

  void FillRect(const TRect& rect, TColor color) { surface_.FillRect(rect, color); }
  // Fills rect with background and draws text in font over it, clipped to it, with the top-left of
  // its line at x, y.
  void TextRect(const TRect& rect, std::int32_t x, std::int32_t y, const TFont& font, TColor background,
                std::string_view text) {
    Select(font);
    surface_.DrawText(x, y, text, rect, background);
  }
  // Draws text in font with the top-left of its line at x, y, over what lies there.
  void TextOut(std::int32_t x, std::int32_t y, const TFont& font, std::string_view text) {
    Select(font);
    surface_.DrawText(x, y, text, TRect{}, TColor{});
  }
  TSize TextExtent(const TFont& font, std::string_view text) { return surface_.TextExtent(font, text); }

 private:
  void Select(const TFont& font) {
    // Fonts are shared by reference (TControl::Font), so the same address is the same font.
    if (&font == font_) return;
    surface_.SelectFont(font);
    font_ = &font;
  }

  PaintSurface& surface_;
  TRect bounds_;
  std::span<const TRect> clip_;
  const TFont* font_ = nullptr;
};
