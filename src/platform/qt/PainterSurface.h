#pragma once

#include <QColor>
#include <QPainter>
#include <QPalette>

#include "CaptionImages.h"
#include "FontCache.h"
#include "platform/application/Backend.h"

namespace qt_backend {

// The layer's drawing surface on a QPainter, for one paint of a form's window. Opaque numbers are
// drawn from their pictures (CaptionImages), which the window keeps from one paint to the next.
class PainterSurface final : public PaintSurface {
 public:
  PainterSurface(QPainter& painter, FontCache& fonts, CaptionImages& captions, const QPalette& palette);

  void FillRect(const TRect& rect, TColor color) override;
  void SelectFont(const TFont& font) override;
  void DrawText(std::int32_t x, std::int32_t y, std::string_view text, const TRect& opaque, TColor background) override;
  TSize TextExtent(const TFont& font, std::string_view text) override { return fonts_.TextExtent(font, text); }

  static QColor Resolve(TColor color, const QPalette& palette);

 private:
  const QColor& Background(TColor color);

  QPainter& painter_;
  FontCache& fonts_;
  CaptionImages& captions_;
  const QPalette& palette_;
  const FontCache::Entry* font_ = nullptr;
  QColor pen_;
  bool painter_font_ = false;  // whether the painter has font_ and pen_ set
  TColor background_key_;
  QColor background_;
  bool background_known_ = false;
};

}  // namespace qt_backend
