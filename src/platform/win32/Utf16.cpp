/*
 * Converts text between UTF-8 and UTF-16 through the system, which each function calls twice:
 * first without a buffer to learn the length, then to fill a string of that size.
 */
#include "Utf16.h"

#include <windows.h>

#include <climits>

namespace win32_backend {

std::wstring Widen(std::string_view text) {
  std::wstring wide;
  // The system call fails on a length of zero, so empty text returns first.
  if (text.empty()) return wide;
  // Tick labels are digits: ASCII needs no call to the system.
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::wstring(text.begin(), text.end());
  if (text.size() > INT_MAX) text = text.substr(0, INT_MAX);
  const int size = static_cast<int>(text.size());
  // The explicit size keeps a terminating null out of the count: a two-byte "é" gives 1.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  wide.resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  std::string narrow;
  if (text.empty()) return narrow;
  if (text.size() > INT_MAX) text = text.substr(0, INT_MAX);
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(length));
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace win32_backend
