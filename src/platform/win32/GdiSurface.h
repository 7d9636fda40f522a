#pragma once

#include <windows.h>

#include <string>

#include "FontCache.h"
#include "platform/application/Backend.h"

namespace win32_backend {

// The layer's drawing surface on a GDI device context, for one paint of a form's window into its
// kept buffer. Gives the context back with the font it had.
class GdiSurface final : public PaintSurface {
 public:
  GdiSurface(HDC dc, FontCache& fonts);
  ~GdiSurface() override;
  GdiSurface(const GdiSurface&) = delete;
  GdiSurface& operator=(const GdiSurface&) = delete;

  void FillRect(const TRect& rect, TColor color) override;
  void SelectFont(const TFont& font) override;
  void DrawText(std::int32_t x, std::int32_t y, std::string_view text, const TRect& opaque, TColor background) override;
  TSize TextExtent(const TFont& font, std::string_view text) override { return fonts_.TextExtent(font, text); }

  static COLORREF Resolve(TColor color);

 private:
  void SetBackground(TColor color);

  HDC dc_;
  FontCache& fonts_;
  HGDIOBJ old_font_ = nullptr;
  TColor background_{};
  bool background_set_ = false;
};

}  // namespace win32_backend
