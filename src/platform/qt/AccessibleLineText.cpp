/*
 * Answers a reader's questions about a single line of text by measuring it afresh on each call
 * with the line, font and bounds that the derived object supplies.
 */
#include "AccessibleLineText.h"

#include <QFontMetrics>
#include <algorithm>

#include "ToQString.h"

namespace qt_backend {

QString AccessibleLineText::text(int start, int end) const {
  const QString line = LineText();
  start = std::clamp(start, 0, static_cast<int>(line.size()));
  // The start is clamped first because it is the lower limit for the end: on a line of 5
  // characters, 3 to 1 becomes 3 to 3 and gives an empty string.
  end = std::clamp(end, start, static_cast<int>(line.size()));
  return line.mid(start, end - start);
}

QRect AccessibleLineText::characterRect(int offset) const {
  const QString line = LineText();
  if (offset < 0 || offset >= line.size()) return {};
  const QFontMetrics metrics(LineFont());
  const QRect bounds = LineBounds();
  return QRect(bounds.left() + metrics.horizontalAdvance(line.left(offset)), bounds.top(),
               metrics.horizontalAdvance(line.at(offset)), bounds.height());
}

int AccessibleLineText::offsetAtPoint(const QPoint& point) const {
  const QString line = LineText();
  const QFontMetrics metrics(LineFont());
  const QRect bounds = LineBounds();
  if (point.y() < bounds.top() || point.y() >= bounds.top() + bounds.height()) return -1;
  for (int offset = 0, x = bounds.left(); offset < line.size(); ++offset) {
    const int width = metrics.horizontalAdvance(line.at(offset));
    // The right edge is exclusive, so neighbours never share a pixel: with widths 6 and 8 from x =
    // 100, the point 106 belongs to offset 1.
    if (point.x() >= x && point.x() < x + width) return offset;
    x += width;
  }
  return -1;
}

QString AccessibleLineText::attributes(int /*offset*/, int* start, int* end) const {
  *start = 0;
  *end = characterCount();
  const std::string_view language = LineLanguage();
  return language.empty() ? QString() : QStringLiteral("language:") + ToQString(language) + u';';
}

}  // namespace qt_backend
