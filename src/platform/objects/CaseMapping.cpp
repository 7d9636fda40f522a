#include "CaseMapping.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace {

struct LowerRun {
  char32_t first;
  char32_t last;
  std::int32_t delta;
  std::int32_t stride;
};
struct CodeRange {
  char32_t first;
  char32_t last;
};

#include "CaseTables.inc"

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

bool InRanges(std::span<const CodeRange> ranges, char32_t c) {
  const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                   [](char32_t value, const CodeRange& range) { return value < range.first; });
  return it != ranges.begin() && c <= std::prev(it)->last;
}

char32_t SimpleLower(char32_t c) {
  const auto it = std::upper_bound(std::begin(kLowerRuns), std::end(kLowerRuns), c,
                                   [](char32_t value, const LowerRun& run) { return value < run.first; });
  if (it == std::begin(kLowerRuns)) return c;
  const LowerRun& run = *std::prev(it);
  if (c > run.last || (c - run.first) % static_cast<char32_t>(run.stride) != 0) return c;
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + run.delta);
}

// The code point at the start of text and its length, or kNoCodePoint and 1 for a byte that begins
// no valid sequence.
std::pair<char32_t, std::size_t> Decode(std::string_view text) {
  const std::size_t length = Utf8SequenceLength(text);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  switch (length) {
    case 0:
      return {kNoCodePoint, 0};
    case 2:
      return {char32_t((byte(0) & 0x1f) << 6 | (byte(1) & 0x3f)), 2};
    case 3:
      return {char32_t((byte(0) & 0x0f) << 12 | (byte(1) & 0x3f) << 6 | (byte(2) & 0x3f)), 3};
    case 4:
      return {char32_t((byte(0) & 0x07) << 18 | (byte(1) & 0x3f) << 12 | (byte(2) & 0x3f) << 6 | (byte(3) & 0x3f)), 4};
    default:
      return {byte(0) < 0x80 ? char32_t(byte(0)) : kNoCodePoint, 1};
  }
}

void Encode(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

bool Cased(char32_t c) { return c != kNoCodePoint && InRanges(kCased, c); }
bool CaseIgnorable(char32_t c) { return c != kNoCodePoint && InRanges(kCaseIgnorable, c); }

// Whether the first cased letter that text begins with, past any case-ignorable characters, exists.
bool CasedLetterFollows(std::string_view text) {
  while (!text.empty()) {
    const auto [c, length] = Decode(text);
    if (!CaseIgnorable(c)) return Cased(c);
    text.remove_prefix(length);
  }
  return false;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  const auto continues = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xbf) {
    return byte(i) >= low && byte(i) <= high;
  };
  const unsigned lead = byte(0);
  if (lead >= 0xc2 && lead <= 0xdf) return continues(1) ? 2 : 1;
  if (lead >= 0xe0 && lead <= 0xef) {
    const bool second = continues(1, lead == 0xe0 ? 0xa0 : 0x80, lead == 0xed ? 0x9f : 0xbf);
    return second && continues(2) ? 3 : 1;
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    const bool second = continues(1, lead == 0xf0 ? 0x90 : 0x80, lead == 0xf4 ? 0x8f : 0xbf);
    return second && continues(2) && continues(3) ? 4 : 1;
  }
  return 1;
}

std::string LowerCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // Whether a cased letter stands before the current character, past any case-ignorable ones: the
  // first half of the final sigma's condition.
  bool after_cased = false;
  for (std::string_view rest = utf8; !rest.empty();) {
    const auto [c, length] = Decode(rest);
    if (c == kNoCodePoint) {
      out += rest[0];
    } else if (c == 0x0130) {
      Encode(out, 0x0069);
      Encode(out, 0x0307);
    } else if (c == kCapitalSigma) {
      Encode(out, after_cased && !CasedLetterFollows(rest.substr(length)) ? 0x03C2 : 0x03C3);
    } else {
      Encode(out, SimpleLower(c));
    }
    if (!CaseIgnorable(c)) after_cased = Cased(c);
    rest.remove_prefix(length);
  }
  return out;
}
