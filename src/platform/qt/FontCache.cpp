#include "FontCache.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cstdio>

#include "ToQString.h"

namespace qt_backend {

QFont FontCache::ToQFont(const TFont& font) {
  QFont qfont(ToQString(font.name));
  // A negative height is the size of the characters alone, which is what a pixel size means here.
  qfont.setPixelSize(std::max(1, font.height < 0 ? -font.height : font.height));
  qfont.setBold(font.style.bold);
  qfont.setItalic(font.style.italic);
  qfont.setUnderline(font.style.underline);
  qfont.setStrikeOut(font.style.strike_out);
  return qfont;
}

const FontCache::Entry& FontCache::Get(const TFont& font) {
  if (last_ != nullptr && last_key_ == &font && last_->font == font) return *last_;
  const Entry* found = nullptr;
  for (const Entry& entry : entries_) {
    if (entry.font == font) {
      found = &entry;
      break;
    }
  }
  if (found == nullptr) {
    QFont qfont = ToQFont(font);
    const QFontMetrics metrics(qfont);
    found = &entries_.emplace_back(Entry{font, qfont, metrics, metrics.ascent(), FontMeasures(metrics.height())});
  }
  last_key_ = &font;
  last_ = found;
  return *found;
}

TSize FontCache::TextExtent(const TFont& font, std::string_view text) {
  const Entry& entry = Get(font);
  return entry.measures.Extent(
      text, [&](char c) { return entry.metrics.horizontalAdvance(QChar(c)); },
      [&](std::string_view whole) { return entry.metrics.horizontalAdvance(ToQString(whole)); });
}

bool FontCache::FontFound(const TFont& font) {
  const Entry& entry = Get(font);
  // With no font at all, Qt answers with an engine of its own that draws boxes: it has no family,
  // and no glyph for any character.
  if (!QFontInfo(entry.qfont).family().isEmpty() && entry.metrics.inFont(QChar('0'))) return true;
  if (!missing_font_told_) {
    missing_font_told_ = true;
    const QString wanted = QFont::substitutes(entry.qfont.family()).isEmpty() ? entry.qfont.family() : kLayoutFace;
    const std::string program = QCoreApplication::arguments().value(0).toStdString();
    std::fprintf(stderr,
                 "%s: no font found for the texts (looked for \"%s\", in the Debian package fonts-dejavu-core): "
                 "they show as boxes\n",
                 program.c_str(), wanted.toStdString().c_str());
  }
  return false;
}

int FontCache::ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int density = screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 96;
  // A density far outside any screen's (Xft.dpi 960 for 96, a typo) would scale the window to
  // thousands of pixels and gigabytes, or to a few pixels at the other end.
  const int clamped = std::clamp(density, kMinPixelsPerInch, kMaxPixelsPerInch);
  if (clamped != density && !density_told_) {
    density_told_ = true;
    std::fprintf(stderr, "%s: the screen's density of %d dpi (Xft.dpi) is outside %d to %d dpi; scaled as for %d dpi\n",
                 qPrintable(QCoreApplication::arguments().value(0)), density, kMinPixelsPerInch, kMaxPixelsPerInch,
                 clamped);
  }
  return clamped;
}

}  // namespace qt_backend
