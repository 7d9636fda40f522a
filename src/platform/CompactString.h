#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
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

  // Equality without a call into the C library: components are found by name in tight loops, and
  // their names are short.
  friend bool operator==(const CompactString& a, std::string_view b) {
    const auto tag = static_cast<unsigned char>(a.bytes_[kTagByte]);
    if (tag > kInlineCapacity) return a.view() == b;
    return tag == b.size() && EqualShort(a.bytes_, b.data(), tag);
  }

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

  // Compares n <= 15 bytes with two overlapping loads from each side, so that nothing is read
  // beyond either text.
  static bool EqualShort(const char* a, const char* b, std::size_t n) {
    if (n >= 8) return EqualWords<std::uint64_t>(a, b, n);
    if (n >= 4) return EqualWords<std::uint32_t>(a, b, n);
    if (n == 0) return true;
    return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
  }
  template <class Word>
  static bool EqualWords(const char* a, const char* b, std::size_t n) {
    Word a_head, b_head, a_tail, b_tail;
    std::memcpy(&a_head, a, sizeof(Word));
    std::memcpy(&b_head, b, sizeof(Word));
    std::memcpy(&a_tail, a + n - sizeof(Word), sizeof(Word));
    std::memcpy(&b_tail, b + n - sizeof(Word), sizeof(Word));
    return ((a_head ^ b_head) | (a_tail ^ b_tail)) == 0;
  }
  bool OnHeap() const { return static_cast<unsigned char>(bytes_[kTagByte]) == kHeapTag; }
  void Release();

  char bytes_[16];
};

inline std::ostream& operator<<(std::ostream& out, const CompactString& text) { return out << text.view(); }
