#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "FontCache.h"

namespace qt_backend {

// Pre-rendered pictures of short numeric captions, each opaque and the size of its label. Tick
// labels show one of a few recent numbers at any time, so a form of thousands of them paints from
// a handful of pictures: one blit per label instead of shaping and drawing its text.
//
// The numbers grow with every tick and past ones never come back, so only the pictures used by the
// current paint or the one before are kept. Each is drawn on one scratch image that keeps its paint
// engine, and kept as a plain copy without an engine of its own.
class CaptionImages {
 public:
  // Captions longer than this, or with other characters than digits and '-', are drawn as text.
  static constexpr std::size_t kMaxLength = 11;
  // More pictures than this in two paints are not kept; the captions beyond are drawn as text.
  static constexpr std::size_t kMaxImages = 128;

  // Starts a paint: drops the pictures that neither of the last two paints used.
  void BeginPaint();

  // The picture of caption drawn with font and pen on background at the size given, or null when
  // the caption is not one that pictures are kept for.
  const QImage* Find(const FontCache::Entry& font, QColor pen, QColor background, QSize size, std::string_view caption);

  std::size_t size() const { return images_.size(); }
  // The bytes of pixels held, the scratch image's included.
  std::size_t bytes() const;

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
  struct Picture {
    QImage image;
    std::uint64_t last_paint;
  };

  std::unordered_map<Key, Picture, KeyHash> images_;
  QImage scratch_;
  std::uint64_t paint_ = 0;
};

}  // namespace qt_backend
