#pragma once

#include <QFont>
#include <QFontMetrics>
#include <deque>

#include "platform/application/Backend.h"

namespace qt_backend {

// The face that the layer's "MS Sans Serif" stands for: the stored layout was made with its metrics.
inline constexpr char kLayoutFace[] = "DejaVu Sans";

// Qt fonts for the layer's fonts, made once each, with what their text is measured by
// (FontMeasures): labels change their numbers on every tick, and a metrics call per caption would
// cost more than the tick itself.
class FontCache : public TextMetrics {
 public:
  struct Entry {
    TFont font;
    QFont qfont;
    QFontMetrics metrics;
    int ascent;
    FontMeasures measures;
  };

  const Entry& Get(const TFont& font);

  // The densities that forms are scaled for, from half to five times 96 dpi; the screen's density
  // is taken as the nearest of them, with one line on standard error when it lies outside.
  static constexpr int kMinPixelsPerInch = 48;
  static constexpr int kMaxPixelsPerInch = 480;

  TSize TextExtent(const TFont& font, std::string_view text) override;
  int ScreenPixelsPerInch() override;
  // A font found has the digits' glyphs; when none is, says so once on standard error, with the
  // font looked for and the package that brings it.
  bool FontFound(const TFont& font) override;

  static QFont ToQFont(const TFont& font);

 private:
  std::deque<Entry> entries_;  // stable addresses
  const TFont* last_key_ = nullptr;
  const Entry* last_ = nullptr;
  bool missing_font_told_ = false;
  bool density_told_ = false;
};

}  // namespace qt_backend
