#include "FontCache.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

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

namespace {

// The X resource Xft.dpi as written (the last one, as Qt reads them), where Qt took no density from
// it: Qt takes a whole number above 0 and passes over anything else (0, -96, "abc", "96.5").
std::optional<std::string> XftDpiQtPassedOver() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return std::nullopt;
  // The offscreen platform answers for X11 too, without a connection.
  xcb_connection_t* connection = x11->connection();
  if (connection == nullptr) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return std::nullopt;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 20), nullptr);
  if (reply == nullptr) return std::nullopt;
  const QByteArray resources(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  free(reply);
  std::optional<std::string> value;
  for (const QByteArray& line : resources.split('\n')) {
    if (line.startsWith("Xft.dpi:\t")) value = line.mid(9).toStdString();
  }
  bool whole = false;
  if (value && QByteArray::fromStdString(*value).toInt(&whole) > 0 && whole) return std::nullopt;
  return value;
}

}  // namespace

int FontCache::ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  int density = screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 96;
  // An Xft.dpi that Qt passed over is still the user's word for the density: read as a number as
  // Xft reads it, where a word counts as 0.
  std::string written;
  if (const std::optional<std::string> passed_over = XftDpiQtPassedOver()) {
    const double number = std::strtod(passed_over->c_str(), nullptr);
    density = std::isnan(number) ? 0 : static_cast<int>(std::lround(std::clamp(number, -1e9, 1e9)));
    if (std::to_string(density) != *passed_over) written = " (\"" + *passed_over + "\")";
  }
  // A density far outside any screen's (Xft.dpi 960 for 96, a typo) would scale the window to
  // thousands of pixels and gigabytes, or to a few pixels at the other end.
  const int clamped = std::clamp(density, kMinPixelsPerInch, kMaxPixelsPerInch);
  if (clamped != density && !density_told_) {
    density_told_ = true;
    std::fprintf(stderr, "%s: the screen's density of %d dpi%s (Xft.dpi) is outside %d to %d dpi; scaled as for %d dpi\n",
                 qPrintable(QCoreApplication::arguments().value(0)), density, written.c_str(), kMinPixelsPerInch,
                 kMaxPixelsPerInch, clamped);
  }
  return clamped;
}

}  // namespace qt_backend
