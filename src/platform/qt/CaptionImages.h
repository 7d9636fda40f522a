#pragma once

#include <QColor>
#include <QPixmap>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "QtFonts.h"

namespace qt {

// Pre-rendered pictures of short numeric captions, each opaque and the size of its label. Tick
// labels show one of a few recent numbers at any time, so a form of thousands of them paints from
// a handful of pictures: one blit per label instead of shaping and drawing its text.
class CaptionImages {
 public:
  // Captions longer than this, or with other characters than digits and '-', are drawn as text.
  static constexpr std::size_t kMaxLength = 11;

  // The picture of caption drawn with font and pen on background at the size given, or null when
  // the caption is not one that pictures are kept for.
  const QPixmap* Find(const FontCache::Entry& font, QColor pen, QColor background, QSize size, std::string_view caption);

  std::size_t size() const { return images_.size(); }

 private:
  struct Key {
    const FontCache::Entry* font;
    QRgb pen;
    QRgb background;
    std::int16_t width;
    std::int16_t height;
    std::uint8_t length;
    char text[kMaxLength];
    bool operator==(const Key& other) const;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };

  // A bound on the pictures kept; past it they are all dropped and drawn again as needed.
  static constexpr std::size_t kMaxImages = 2048;

  std::unordered_map<Key, QPixmap, KeyHash> images_;
};

}  // namespace qt
