#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 text in lower case by Unicode's full rule (its default case conversion), the same on every
// platform whatever the system's locale: every letter by its lower-case mapping, capital I with a
// dot above to i and a combining dot above, and a capital sigma to the final sigma where it ends a
// word. Bytes that begin no valid UTF-8 sequence are kept as they are.
std::string LowerCase(std::string_view utf8);

// The length of the UTF-8 sequence at the start of text: 1 for a byte that begins no valid one, 0
// for empty text.
std::size_t Utf8SequenceLength(std::string_view text);
