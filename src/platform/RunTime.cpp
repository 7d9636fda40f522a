/*
 * Fills the %d directives of a format string from a list of integers, and holds the one random
 * generator that RandSeed and Random share.
 */
#include "RunTime.h"

#include "Exceptions.h"

std::string Format(std::string_view format, std::initializer_list<std::int32_t> args) {
  std::string text;
  // Eleven characters hold the longest 32-bit value, -2147483648, so two arguments reserve 22
  // beyond the format's length.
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
      // Arguments are taken left to right; a surplus one is ignored.
      text += IntToStr(*next++);
    } else {
      throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
    }
  }
  return text;
}

namespace {
RandomGenerator generator;
}

std::uint32_t& RandSeed() { return generator.state; }

std::int32_t Random(std::int32_t bound) { return generator.Next(bound); }
