#include "CaptionImages.h"

#include <QPainter>
#include <cstring>

namespace qt {

bool CaptionImages::Key::operator==(const Key& other) const {
  return font == other.font && pen == other.pen && background == other.background && width == other.width &&
         height == other.height && length == other.length && std::memcmp(text, other.text, length) == 0;
}

std::size_t CaptionImages::KeyHash::operator()(const Key& key) const {
  std::uint64_t hash = reinterpret_cast<std::uintptr_t>(key.font);
  hash = hash * 31 + key.pen;
  hash = hash * 31 + key.background;
  hash = hash * 31 + static_cast<std::uint64_t>(static_cast<std::uint16_t>(key.width)) * 65536 +
         static_cast<std::uint16_t>(key.height);
  for (std::size_t i = 0; i < key.length; ++i) hash = hash * 131 + static_cast<unsigned char>(key.text[i]);
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

const QPixmap* CaptionImages::Find(const FontCache::Entry& font, QColor pen, QColor background, QSize size,
                                   std::string_view caption) {
  if (caption.empty() || caption.size() > kMaxLength || size.width() <= 0 || size.height() <= 0 ||
      size.width() > INT16_MAX || size.height() > INT16_MAX) {
    return nullptr;
  }
  Key key{&font, pen.rgba(), background.rgba(), static_cast<std::int16_t>(size.width()),
          static_cast<std::int16_t>(size.height()), static_cast<std::uint8_t>(caption.size()), {}};
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (!((c >= '0' && c <= '9') || c == '-')) return nullptr;
    key.text[i] = c;
  }
  if (auto it = images_.find(key); it != images_.end()) return &it->second;
  if (images_.size() >= kMaxImages) images_.clear();

  // Drawn exactly as the text would be drawn on the form: the label's rectangle in the background
  // colour, then the text on its baseline.
  QPixmap image(size);
  image.fill(background);
  QPainter painter(&image);
  painter.setFont(font.qfont);
  painter.setPen(pen);
  painter.drawText(QPoint(0, font.metrics.ascent()), QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
  painter.end();
  return &images_.emplace(key, std::move(image)).first->second;
}

}  // namespace qt
