#pragma once

#include <string>
#include <string_view>

namespace win32_backend {

// The one conversion between the layer's UTF-8 texts and Windows' UTF-16. Invalid sequences
// become U+FFFD, as Windows' own conversion makes them.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace win32_backend
