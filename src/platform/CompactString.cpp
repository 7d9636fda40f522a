/*
 * Switches a string between inline bytes and a heap block of its own. The new text is copied
 * before the old block goes, so text may be a view of this same string, and a failed allocation
 * leaves the old value.
 */
#include "CompactString.h"

#include <new>

CompactString& CompactString::operator=(const CompactString& other) {
  if (this != &other) assign(other.view());
  return *this;
}

void CompactString::Release() {
  if (!OnHeap()) return;
  char* data;
  std::memcpy(&data, bytes_, sizeof data);
  delete[] data;
  bytes_[kTagByte] = 0;
}

void CompactString::assign(std::string_view text) {
  if (text.size() > UINT32_MAX) throw std::bad_alloc();
  if (text.size() <= kInlineCapacity) {
    // The text may lie in this string's own heap block, so it is copied before that goes.
    char copy[kInlineCapacity];
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    Release();
    if (!text.empty()) std::memcpy(bytes_, copy, text.size());
    bytes_[kTagByte] = static_cast<char>(text.size());
    return;
  }
  char* data = new char[text.size()];
  std::memcpy(data, text.data(), text.size());
  Release();
  const auto size = static_cast<std::uint32_t>(text.size());
  std::memcpy(bytes_, &data, sizeof data);
  // With 8-byte pointers, the pointer fills bytes 0 to 7 and the length 8 to 11, clear of the tag
  // in byte 15.
  std::memcpy(bytes_ + sizeof data, &size, sizeof size);
  bytes_[kTagByte] = static_cast<char>(kHeapTag);
}
