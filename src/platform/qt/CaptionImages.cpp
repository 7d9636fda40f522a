/*
 * Keeps small opaque pictures of numeric captions, keyed by everything that affects their look:
 * font, colours, size and text. A paint begins with BeginPaint, which advances the paint number
 * and drops stale pictures; Find then returns a stored picture or draws a new one, stamping it
 * with that number. A null from Find tells the caller to draw the text itself. A returned pointer
 * holds across further calls to Find, but a later BeginPaint may end it.
 */
#include "CaptionImages.h"

#include <cstring>

#include "ToQString.h"

namespace qt_backend {

bool CaptionImages::Key::operator==(const Key& other) const {
  return font == other.font && pen == other.pen && background == other.background && width == other.width &&
         height == other.height && length == other.length && std::memcmp(text, other.text, length) == 0;
}

std::size_t CaptionImages::KeyHash::operator()(const Key& key) const {
  std::uint64_t hash = reinterpret_cast<std::uintptr_t>(key.font);
  hash = hash * 31 + key.pen;
  hash = hash * 31 + key.background;
  // Packs both sizes into one number without overlap: 40 by 15 gives 40 * 65536 + 15 = 2621455.
  hash = hash * 31 + static_cast<std::uint64_t>(static_cast<std::uint16_t>(key.width)) * 65536 +
         static_cast<std::uint16_t>(key.height);
  for (std::size_t i = 0; i < key.length; ++i) hash = hash * 131 + static_cast<unsigned char>(key.text[i]);
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

void CaptionImages::BeginPaint() {
  ++paint_;
  // In paint 7, a picture last used in 6 stays and one last used in 5 goes.
  std::erase_if(images_, [this](const auto& entry) { return entry.second.last_paint + 1 < paint_; });
}

std::size_t CaptionImages::bytes() const {
  std::size_t total = static_cast<std::size_t>(scratch_.sizeInBytes());
  for (const auto& [key, picture] : images_) total += static_cast<std::size_t>(picture.image.sizeInBytes());
  return total;
}

const QImage* CaptionImages::Find(const FontCache::Entry& font, QColor pen, QColor background, QSize size,
                                  std::string_view caption) {
  // These limits keep the narrowing casts below lossless and the caption within the key's text
  // array.
  if (caption.empty() || caption.size() > kMaxLength || size.width() <= 0 || size.height() <= 0 ||
      size.width() > INT16_MAX || size.height() > INT16_MAX) {
    return nullptr;
  }
  Key key{&font, pen.rgba(), background.rgba(), static_cast<std::int16_t>(size.width()),
          static_cast<std::int16_t>(size.height()), static_cast<std::uint8_t>(caption.size()), {}};
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (!IsNumberCharacter(c)) return nullptr;
    key.text[i] = c;
  }
  if (auto it = images_.find(key); it != images_.end()) {
    it->second.last_paint = paint_;
    return &it->second.image;
  }
  // Checked after the search, so pictures already held are still served when the store is full.
  if (images_.size() >= kMaxImages) return nullptr;

  if (scratch_.width() < size.width() || scratch_.height() < size.height()) {
    // Grows each side separately and never shrinks: 40 by 20 asked for 30 by 25 becomes 40 by 25.
    scratch_ = QImage(size.expandedTo(scratch_.size()), QImage::Format_RGB32);
  }
  // Drawn exactly as the text would be drawn on the form: the label's rectangle in the background
  // colour, then the text on its baseline.
  QPainter painter(&scratch_);
  // The scratch image still holds the previous caption, which this fill covers over the area
  // copied out below.
  painter.fillRect(QRect(QPoint(0, 0), size), background);
  painter.setFont(font.qfont);
  painter.setPen(pen);
  painter.drawText(QPoint(0, font.ascent), ToQString(caption));
  painter.end();
  return &images_.emplace(key, Picture{scratch_.copy(QRect(QPoint(0, 0), size)), paint_}).first->second.image;
}

}  // namespace qt_backend
