/*
 * Draws filled rectangles and text through a QPainter, with colours resolved against a palette.
 * SelectFont only remembers the font and pen; they reach the painter when DrawText has to draw
 * glyphs, so text served from a stored picture costs no font change. SelectFont must come before
 * DrawText, which otherwise draws nothing.
 */
#include "PainterSurface.h"

#include "ToQString.h"

namespace qt_backend {
namespace {

// TRect's right and bottom are exclusive, while QRect's corner points are inclusive: left 10 and
// right 30 give columns 10 to 29, a width of 20.
QRect ToQRect(const TRect& rect) { return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)); }

}  // namespace

PainterSurface::PainterSurface(QPainter& painter, FontCache& fonts, CaptionImages& captions, const QPalette& palette)
    : painter_(painter), fonts_(fonts), captions_(captions), palette_(palette) {}

QColor PainterSurface::Resolve(TColor color, const QPalette& palette) {
  switch (color.system) {
    case TColor::System::BtnFace:
      return palette.color(QPalette::Window);
    case TColor::System::WindowText:
      return palette.color(QPalette::WindowText);
    case TColor::System::Window:
      return palette.color(QPalette::Base);
    case TColor::System::None:
      break;
  }
  return QColor::fromRgb(color.rgb);
}

const QColor& PainterSurface::Background(TColor color) {
  // Every label of a form is painted on the form's colour: resolved once a paint.
  if (!background_known_ || !(color == background_key_)) {
    background_ = Resolve(color, palette_);
    background_key_ = color;
    background_known_ = true;
  }
  return background_;
}

void PainterSurface::FillRect(const TRect& rect, TColor color) { painter_.fillRect(ToQRect(rect), Background(color)); }

void PainterSurface::SelectFont(const TFont& font) {
  font_ = &fonts_.Get(font);
  pen_ = Resolve(font.color, palette_);
  // The painter may still hold the previous font and pen, so the next text drawn as glyphs must
  // set them again.
  painter_font_ = false;
}

void PainterSurface::DrawText(std::int32_t x, std::int32_t y, std::string_view text, const TRect& opaque,
                              TColor background) {
  if (font_ == nullptr) return;
  const bool is_opaque = !opaque.Empty();
  QRect rect;
  if (is_opaque) {
    rect = ToQRect(opaque);
    const QColor& fill = Background(background);
    // A number at the rectangle's corner is its picture, drawn as the text would be.
    if (x == opaque.left && y == opaque.top) {
      if (const QImage* image = captions_.Find(*font_, pen_, fill, rect.size(), text)) {
        painter_.drawImage(rect.topLeft(), *image);
        return;
      }
    }
    painter_.fillRect(rect, fill);
  }
  if (!painter_font_) {
    painter_.setFont(font_->qfont);
    painter_.setPen(pen_);
    painter_font_ = true;
  }
  if (is_opaque) {
    // Saved only after the font and pen are set, so that restore() takes back the clip alone and
    // painter_font_ stays true.
    painter_.save();
    painter_.setClipRect(rect, Qt::IntersectClip);
  }
  // y is the top of the text but drawText wants the baseline: y 10 with ascent 12 draws at 22.
  painter_.drawText(QPoint(x, y + font_->ascent), ToQString(text));
  if (is_opaque) painter_.restore();
}

}  // namespace qt_backend
