/*
 * Draws filled rectangles and text on a device context, both through ExtTextOutW. Fills and opaque
 * text go through SetBackground, which remembers the last colour it set, so nothing else may
 * change the context's background colour while the surface lives. The constructor sets the modes
 * the drawing relies on; the destructor puts back the font alone.
 */
#include "GdiSurface.h"

#include "Utf16.h"

namespace win32_backend {

GdiSurface::GdiSurface(HDC dc, FontCache& fonts) : dc_(dc), fonts_(fonts) {
  SetBkMode(dc_, OPAQUE);
  SetTextAlign(dc_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
}

GdiSurface::~GdiSurface() {
  if (old_font_ != nullptr) SelectObject(dc_, old_font_);
}

COLORREF GdiSurface::Resolve(TColor color) {
  switch (color.system) {
    case TColor::System::BtnFace:
      return GetSysColor(COLOR_BTNFACE);
    case TColor::System::WindowText:
      return GetSysColor(COLOR_WINDOWTEXT);
    case TColor::System::Window:
      return GetSysColor(COLOR_WINDOW);
    case TColor::System::None:
      break;
  }
  // rgb has red in its high byte, a COLORREF in its low one: 0x112233 becomes 0x00332211.
  return RGB((color.rgb >> 16) & 0xff, (color.rgb >> 8) & 0xff, color.rgb & 0xff);
}

void GdiSurface::SetBackground(TColor color) {
  // Every label of a form is painted on the form's colour: set once a paint.
  if (background_set_ && color == background_) return;
  SetBkColor(dc_, Resolve(color));
  background_ = color;
  background_set_ = true;
}

void GdiSurface::FillRect(const TRect& rect, TColor color) {
  // An opaque text of no characters fills with the background colour, without a brush.
  SetBackground(color);
  const RECT fill{rect.left, rect.top, rect.right, rect.bottom};
  ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr);
}

void GdiSurface::SelectFont(const TFont& font) {
  const HGDIOBJ previous = SelectObject(dc_, fonts_.Get(font).handle);
  // Only the first call gets the context's own font back; later ones get a font selected here.
  if (old_font_ == nullptr) old_font_ = previous;
  SetTextColor(dc_, Resolve(font.color));
}

void GdiSurface::DrawText(std::int32_t x, std::int32_t y, std::string_view text, const TRect& opaque,
                          TColor background) {
  const std::wstring wide = Widen(text);
  const UINT length = static_cast<UINT>(wide.size());
  if (opaque.Empty()) {
    // Without a rectangle the text must leave what is behind it; the surface's usual OPAQUE
    // follows at once.
    SetBkMode(dc_, TRANSPARENT);
    ExtTextOutW(dc_, x, y, 0, nullptr, wide.c_str(), length, nullptr);
    SetBkMode(dc_, OPAQUE);
    return;
  }
  SetBackground(background);
  const RECT rect{opaque.left, opaque.top, opaque.right, opaque.bottom};
  ExtTextOutW(dc_, x, y, ETO_OPAQUE | ETO_CLIPPED, &rect, wide.c_str(), length, nullptr);
}

}  // namespace win32_backend
