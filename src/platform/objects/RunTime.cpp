/*
 * Turns integers into decimal text, fills format strings with them, and holds the one random
 * generator that Random advances and RandSeed exposes by reference, so a write through RandSeed
 * changes the later draws.
 */
#include "RunTime.h"

#include <string>

#include "Exceptions.h"

String IntToStr(std::int32_t value) {
  // Work in unsigned space so that the most negative value needs no special case.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  // Exactly fits the longest result, -2147483648, with no terminator; digits come out lowest
  // first, so the buffer is filled from its end.
  char text[11];
  std::size_t first = sizeof text;
  do {
    text[--first] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) text[--first] = '-';
  return String(std::string_view(text + first, sizeof text - first));
}

String Format(std::string_view format, std::initializer_list<std::int32_t> args) {
  std::string text;
  text.reserve(format.size() + 11 * args.size());
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      text.push_back(c);
      continue;
    }
    if (i + 1 == format.size()) throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
    const char directive = format[++i];
    if (directive == '%') {
      text.push_back('%');
    } else if (directive == 'd' && next != args.end()) {
      // Arguments are consumed in order, and those left over after the last directive are ignored.
      text += IntToStr(*next++).view();
    } else {
      throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
    }
  }
  return String(text);
}

namespace {
RandomGenerator generator;
}

std::uint32_t& RandSeed() { return generator.state; }

std::int32_t Random(std::int32_t bound) { return generator.Next(bound); }
