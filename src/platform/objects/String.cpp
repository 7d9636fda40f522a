#include "String.h"

#include <mutex>
#include <new>
#include <string>
#include <unordered_set>

namespace {

// A kept long text: the count of Strings holding it, then its bytes. A String points to the bytes.
struct Header {
  std::uint32_t holders;
  std::uint32_t size;
};

Header& HeaderOf(const char* text) { return *reinterpret_cast<Header*>(const_cast<char*>(text) - sizeof(Header)); }

// Every kept long text, found by its bytes. Strings are made and dropped on any thread (messages
// of errors are texts too), so the table has a lock; only long texts take it. It is never
// destroyed, so that Strings in static storage may outlive the other statics.
struct Kept {
  std::mutex lock;
  std::unordered_set<std::string_view> texts;
};

Kept& KeptTexts() {
  static Kept* const kept = new Kept;
  return *kept;
}

}  // namespace

void String::Share(std::string_view text) {
  if (text.size() > UINT32_MAX) throw std::bad_alloc();
  Kept& kept = KeptTexts();
  std::lock_guard<std::mutex> guard(kept.lock);
  const char* data;
  if (auto found = kept.texts.find(text); found != kept.texts.end()) {
    data = found->data();
    ++HeaderOf(data).holders;
  } else {
    char* block = new char[sizeof(Header) + text.size()];
    char* bytes = block + sizeof(Header);
    std::memcpy(bytes, text.data(), text.size());
    new (block) Header{1, static_cast<std::uint32_t>(text.size())};
    try {
      kept.texts.insert(std::string_view(bytes, text.size()));
    } catch (...) {
      delete[] block;
      throw;
    }
    data = bytes;
  }
  const auto size = static_cast<std::uint32_t>(text.size());
  std::memcpy(bytes_, &data, sizeof data);
  std::memcpy(bytes_ + sizeof data, &size, sizeof size);
  bytes_[kTagByte] = static_cast<char>(kHeapTag);
}

void String::AddHolder() const noexcept {
  Kept& kept = KeptTexts();
  std::lock_guard<std::mutex> guard(kept.lock);
  ++HeaderOf(view().data()).holders;
}

void String::DropHolder() const noexcept {
  const std::string_view text = view();
  Kept& kept = KeptTexts();
  std::lock_guard<std::mutex> guard(kept.lock);
  if (--HeaderOf(text.data()).holders != 0) return;
  kept.texts.erase(text);
  delete[] (const_cast<char*>(text.data()) - sizeof(Header));
}

std::size_t String::LongTextsKept() {
  Kept& kept = KeptTexts();
  std::lock_guard<std::mutex> guard(kept.lock);
  return kept.texts.size();
}

String String::Concat(std::string_view a, std::string_view b) {
  const std::size_t size = a.size() + b.size();
  if (size > kInlineCapacity) return String(std::string(a).append(b));
  String text;
  if (!a.empty()) std::memcpy(text.bytes_, a.data(), a.size());
  if (!b.empty()) std::memcpy(text.bytes_ + a.size(), b.data(), b.size());
  text.bytes_[kTagByte] = static_cast<char>(size);
  return text;
}
