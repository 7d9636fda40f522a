#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "String.h"

// The run-time helpers that programs built on this layer use for text and numbers.

// Signed decimal, "-" only for negatives, no padding or grouping.
String IntToStr(std::int32_t value);

// number * numerator / denominator, rounded to the nearest integer, halves away from zero: the one
// rounding for every value scaled to another screen density. The product does not overflow; a
// quotient outside the 32-bit range is clamped to it. The denominator must not be 0.
constexpr std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
  std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  std::int64_t divisor = denominator;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  const std::int64_t half = divisor / 2;
  const std::int64_t quotient = product >= 0 ? (product + half) / divisor : -((-product + half) / divisor);
  return static_cast<std::int32_t>(quotient < INT32_MIN ? INT32_MIN : quotient > INT32_MAX ? INT32_MAX : quotient);
}

// Replaces each "%d" with the next argument in decimal and "%%" with "%". Any other directive,
// or a "%d" without an argument left, is an error (EConvertError).
String Format(std::string_view format, std::initializer_list<std::int32_t> args);

// The generator behind Random: a 32-bit linear congruential state that starts at 0 and is never
// seeded, so every run draws the same sequence.
struct RandomGenerator {
  std::uint32_t state = 0;

  // A number in 0 .. bound-1 for a positive bound; 0 for a zero bound. A negative bound is taken as
  // an unsigned 32-bit number, so the result can then be any 32-bit value.
  constexpr std::int32_t Next(std::int32_t bound) {
    state = state * 134775813u + 1u;
    const std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(bound)) * state;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
  }
};

// Draws from the process-wide generator.
std::int32_t Random(std::int32_t bound);

// The process-wide generator's state; tests reset it to replay a run from the start.
std::uint32_t& RandSeed();

// Identifiers, as names of components and words of stored layouts: an ASCII letter or '_', then
// letters, digits and '_'.
constexpr bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
constexpr bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
constexpr bool IsValidIdent(std::string_view text) {
  if (text.empty() || !IsIdentStart(text[0])) return false;
  for (char c : text.substr(1)) {
    if (!IsIdentChar(c)) return false;
  }
  return true;
}
