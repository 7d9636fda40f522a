#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// A string of 16 bytes for the names and captions that every component carries. Up to 15 bytes
// are kept inline, which covers the names and numbers of the controls that programs make by the
// thousand; longer text goes to the heap.
class CompactString {
 public:
  static constexpr std::size_t kInlineCapacity = 15;

  CompactString() { bytes_[kTagByte] = 0; }
  explicit CompactString(std::string_view text) : CompactString() { assign(text); }
  CompactString(const CompactString& other) : CompactString() { assign(other.view()); }
  CompactString& operator=(const CompactString& other);
  ~CompactString() { Release(); }

  std::string_view view() const {
    const auto tag = static_cast<unsigned char>(bytes_[kTagByte]);
    if (tag <= kInlineCapacity) return {bytes_, tag};
    const char* data;
    std::uint32_t size;
    std::memcpy(&data, bytes_, sizeof data);
    std::memcpy(&size, bytes_ + sizeof data, sizeof size);
    return {data, size};
  }
  operator std::string_view() const { return view(); }
  bool empty() const { return bytes_[kTagByte] == 0; }
  std::size_t size() const { return view().size(); }

  void assign(std::string_view text);
  // Exchanges the texts; cannot fail, since either form of the text moves with its bytes.
  void swap(CompactString& other) noexcept {
    char bytes[sizeof bytes_];
    std::memcpy(bytes, bytes_, sizeof bytes_);
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    std::memcpy(other.bytes_, bytes, sizeof bytes_);
  }

 private:
  // The last byte holds the length of inline text, or kHeapTag when the first bytes hold a pointer
  // to the text and its 32-bit length.
  static constexpr std::size_t kTagByte = 15;
  static constexpr unsigned char kHeapTag = 0xff;

  bool OnHeap() const { return static_cast<unsigned char>(bytes_[kTagByte]) == kHeapTag; }
  void Release();

  char bytes_[16];
};
