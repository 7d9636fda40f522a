#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <utility>

// The text type of this layer and of the programs built on it: 16 bytes, held by value. Up to 15
// bytes are kept inline, which covers the names and numbers of the controls that programs make by
// the thousand; a longer text is kept once, in a block that every String holding that text shares.
//
// Every String is canonical: inline text is followed by zeros up to its length in the last byte,
// and a long text has one block however many Strings hold it and however they were made. So two
// Strings hold the same text exactly when their 16 bytes are equal, and == between Strings is a
// plain compare of two words: no test of the form, no call, nothing that a loop comparing one
// String with many has to redo for each.
class String {
 public:
  static constexpr std::size_t kInlineCapacity = 15;

  String() noexcept : bytes_{} {}
  String(const char* text) : String(std::string_view(text)) {}
  explicit String(std::string_view text) : bytes_{} {
    if (text.size() <= kInlineCapacity) {
      if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
      bytes_[kTagByte] = static_cast<char>(text.size());
    } else {
      Share(text);
    }
  }
  String(const String& other) noexcept : bytes_{} {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    if (OnHeap()) AddHolder();
  }
  String(String&& other) noexcept : bytes_{} { swap(other); }
  String& operator=(const String& other) noexcept {
    String(other).swap(*this);
    return *this;
  }
  String& operator=(String&& other) noexcept {
    String(std::move(other)).swap(*this);
    return *this;
  }
  ~String() {
    if (OnHeap()) DropHolder();
  }

  std::string_view view() const noexcept {
    const auto tag = static_cast<unsigned char>(bytes_[kTagByte]);
    if (tag <= kInlineCapacity) return {bytes_, tag};
    const char* data;
    std::uint32_t size;
    std::memcpy(&data, bytes_, sizeof data);
    std::memcpy(&size, bytes_ + sizeof data, sizeof size);
    return {data, size};
  }
  operator std::string_view() const noexcept { return view(); }
  bool empty() const noexcept { return bytes_[kTagByte] == 0; }
  std::size_t size() const noexcept { return view().size(); }

  // Exact for every text, since both sides are canonical. Two word compares joined by &&, not one
  // branch-free test of both, so that a scan passes over most names after one compare. The second
  // word goes first: it holds the length and the tail, where names made by a program differ (its
  // numbered names share their first eight bytes, "MojaLabe" for every tick label), and an
  // unnamed component's is zero; the first word alone would tell a numbered name from the key
  // only after both.
  friend bool operator==(const String& a, const String& b) noexcept {
    std::uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a.bytes_, 8);
    std::memcpy(&a1, a.bytes_ + 8, 8);
    std::memcpy(&b0, b.bytes_, 8);
    std::memcpy(&b1, b.bytes_ + 8, 8);
    return a1 == b1 && a0 == b0;
  }
  friend bool operator==(const String& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const String& a, const char* b) noexcept { return a.view() == std::string_view(b); }

  friend String operator+(const String& a, const String& b) { return Concat(a, b); }
  friend String operator+(const String& a, std::string_view b) { return Concat(a, b); }
  friend String operator+(std::string_view a, const String& b) { return Concat(a, b); }
  friend String operator+(const String& a, const char* b) { return Concat(a, b); }
  friend String operator+(const char* a, const String& b) { return Concat(a, b); }

  void assign(std::string_view text) { String(text).swap(*this); }
  // Exchanges the texts; cannot fail, since either form of the text moves with its bytes.
  void swap(String& other) noexcept {
    char bytes[sizeof bytes_];
    std::memcpy(bytes, bytes_, sizeof bytes_);
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    std::memcpy(other.bytes_, bytes, sizeof bytes_);
  }

  // How many distinct long texts are kept now, for tests that check none outlives its holders.
  static std::size_t LongTextsKept();

 private:
  // The last byte holds the length of inline text, or kHeapTag when the first eight bytes point to
  // the shared text and the next four hold its length (the three after them are zero).
  static constexpr std::size_t kTagByte = 15;
  static constexpr unsigned char kHeapTag = 0xff;

  bool OnHeap() const noexcept { return static_cast<unsigned char>(bytes_[kTagByte]) == kHeapTag; }
  static String Concat(std::string_view a, std::string_view b);
  // Points this empty String to the kept block of the text, made if no String holds it yet.
  void Share(std::string_view text);
  void AddHolder() const noexcept;
  void DropHolder() const noexcept;

  char bytes_[16];
};

inline std::ostream& operator<<(std::ostream& out, const String& text) { return out << text.view(); }
