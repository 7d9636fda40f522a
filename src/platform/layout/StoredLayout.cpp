/*
 * Parses the text form of a stored layout into a tree of objects and converts single values to the
 * types setters take. ParseStoredLayout first checks the whole text, then goes line by line,
 * giving each line its own LineParser and keeping the chain of unclosed objects on a stack. Values
 * keep only their stored kind in the tree; the ReadStored overloads check kind and range later,
 * when a property is set. Errors are thrown as ELayoutError with a line number, so no partial tree
 * is returned.
 */
#include "StoredLayout.h"

#include <charconv>
#include <limits>

#include "platform/objects/Exceptions.h"
#include "platform/objects/RunTime.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text must be UTF-8 without control characters other than tab and line breaks.
void CheckIsText(std::string_view text) {
  int line = 1;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7f) throw ELayoutError(line, "the layout is not text");
      ++i;
      continue;
    }
    // The lead byte gives the length of the sequence: 0xc3 starts two bytes, 0xe2 three, 0xf0
    // four. Zero marks a byte that cannot lead, such as a stray continuation byte (0x80 to 0xbf)
    // or anything above 0xf4.
    const int length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? (c <= 0xef ? 3 : 0) : c >= 0xc2 ? 2 : 0;
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // is not read past it.
    if (length == 0 || i + length > text.size()) throw ELayoutError(line, "the layout is not text");
    for (int k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) throw ELayoutError(line, "the layout is not text");
    }
    i += length;
  }
}

// A cursor over one line. Blanks are skipped before a token, not after it, so callers test AtEnd
// to refuse leftovers. The text is only viewed, while names and strings are returned as copies.
class LineParser {
 public:
  LineParser(std::string_view text, int line) : text_(text), line_(line) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ == text_.size();
  }
  bool Accept(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void Expect(char c, const char* what) {
    if (!Accept(c)) Fail(std::string("expected ") + what);
  }
  std::string Ident(const char* what) {
    SkipBlanks();
    if (pos_ >= text_.size() || !IsIdentStart(text_[pos_])) Fail(std::string("expected ") + what);
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }
  std::string Path() {
    std::string path = Ident("a property name");
    while (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      path += '.';
      path += Ident("a property name after '.'");
    }
    return path;
  }
  StoredValue Value() {
    SkipBlanks();
    if (pos_ >= text_.size()) Fail("expected a value");
    StoredValue value;
    const char c = text_[pos_];
    if (c == '\'') {
      value.kind = StoredValue::Kind::String;
      value.text = String();
    } else if (c == '[') {
      value.kind = StoredValue::Kind::Set;
      ++pos_;
      if (!Accept(']')) {
        // At least one element must follow '[' or a comma, so [fsBold,] fails; the empty set was
        // taken by the Accept above.
        do value.set.push_back(Ident("a set element")); while (Accept(','));
        Expect(']', "']' to close the set");
      }
    } else if (IsDigit(c) || c == '-' || c == '+') {
      value.kind = StoredValue::Kind::Integer;
      value.integer = Integer();
    } else if (IsIdentStart(c)) {
      value.kind = StoredValue::Kind::Ident;
      value.text = Ident("a value");
    } else {
      Fail("expected a value");
    }
    return value;
  }
  [[noreturn]] void Fail(const std::string& what) const { throw ELayoutError(line_, what); }

 private:
  // Reads up to the closing quote, where a doubled quote stands for one: 'It''s' gives It's. A
  // string cannot run on to the next line, since the parser sees one line.
  std::string String() {
    std::string text;
    ++pos_;  // opening quote
    for (;;) {
      if (pos_ >= text_.size()) Fail("unterminated string");
      const char c = text_[pos_++];
      if (c != '\'') {
        text.push_back(c);
      } else if (pos_ < text_.size() && text_[pos_] == '\'') {
        text.push_back('\'');
        ++pos_;
      } else {
        return text;
      }
    }
  }
  std::int64_t Integer() {
    const bool negative = text_[pos_] == '-';
    if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    if (start == pos_) Fail("expected digits");
    // Refuses a number that runs into a name, such as 12ab, instead of stopping after 12.
    if (pos_ < text_.size() && IsIdentChar(text_[pos_])) Fail("expected a number");
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, magnitude);
    // The limit is far above what 32-bit types hold, so the ReadStored overloads do the exact
    // range checks; here it keeps the cast and the negation below from overflowing.
    if (error != std::errc() || magnitude > (1ull << 40)) Fail("number out of range");
    return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  }

  std::string_view text_;
  int line_;
  std::size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<StoredObject> ParseStoredLayout(std::string_view text) {
  CheckIsText(text);
  std::unique_ptr<StoredObject> root;
  // The objects not yet closed, outermost first. The pointers do not own; each object is allocated
  // on its own, so they stay valid while the lists of children grow.
  std::vector<StoredObject*> open;
  int line = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(start, end - start);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    start = end + 1;
    ++line;
    LineParser parser(content, line);
    if (parser.AtEnd()) continue;
    // The first word decides the kind of line; anything but exactly object or end is taken as a
    // property's path.
    const std::string word = parser.Path();
    if (word == "object") {
      auto object = std::make_unique<StoredObject>();
      object->line = line;
      object->name = parser.Ident("an object name");
      parser.Expect(':', "':' after the object name");
      object->class_name = parser.Ident("a class name");
      if (!parser.AtEnd()) parser.Fail("unexpected text after the class name");
      // Taken before the move below, which leaves object null.
      StoredObject* raw = object.get();
      if (open.empty()) {
        // With nothing open, an existing root is already closed, and a layout has just one.
        if (root) parser.Fail("text after the end of the layout");
        root = std::move(object);
      } else {
        // Refused while it is read, so that no depth of nesting costs stack or memory.
        if (static_cast<int>(open.size()) >= kMaxStoredDepth) {
          parser.Fail(open.back()->class_name + " cannot hold other objects");
        }
        open.back()->children.push_back(std::move(object));
      }
      open.push_back(raw);
    } else if (word == "end") {
      if (!parser.AtEnd()) parser.Fail("unexpected text after 'end'");
      if (open.empty()) parser.Fail("'end' without an object");
      open.pop_back();
    } else {
      if (open.empty()) parser.Fail(root ? "text after the end of the layout" : "expected 'object'");
      StoredProperty property;
      property.line = line;
      property.path = word;
      parser.Expect('=', "'=' after the property name");
      property.value = parser.Value();
      if (!parser.AtEnd()) parser.Fail("unexpected text after the value");
      open.back()->properties.push_back(std::move(property));
    }
  }
  // Names the innermost object still open, with the number of the last line.
  if (!open.empty()) throw ELayoutError(line, "the layout ends inside object " + open.back()->name);
  if (!root) throw ELayoutError(line, "the layout holds no object");
  return root;
}

// Always throws, which is why readers can end in a call to it without returning a value.
void BadStoredValue(const StoredProperty& property, const std::string& what) {
  throw ELayoutError(property.line, "bad value for " + property.path + ": " + what);
}

// The parser lets through numbers wider than 32 bits, so the range is checked before narrowing:
// 3000000000 is refused here but accepted by the unsigned overload below.
std::int32_t ReadStored(std::type_identity<std::int32_t>, const StoredProperty& p, const StoredHandlers&) {
  if (p.value.kind != StoredValue::Kind::Integer) BadStoredValue(p, "expected a number");
  if (p.value.integer < std::numeric_limits<std::int32_t>::min() || p.value.integer > std::numeric_limits<std::int32_t>::max()) {
    BadStoredValue(p, "number out of range");
  }
  return static_cast<std::int32_t>(p.value.integer);
}

std::uint32_t ReadStored(std::type_identity<std::uint32_t>, const StoredProperty& p, const StoredHandlers&) {
  if (p.value.kind != StoredValue::Kind::Integer) BadStoredValue(p, "expected a number");
  if (p.value.integer < 0 || p.value.integer > std::numeric_limits<std::uint32_t>::max()) {
    BadStoredValue(p, "number out of range");
  }
  return static_cast<std::uint32_t>(p.value.integer);
}

// Only the bare words count, in this exact case: true and the quoted 'True' are both refused.
bool ReadStored(std::type_identity<bool>, const StoredProperty& p, const StoredHandlers&) {
  if (p.value.kind == StoredValue::Kind::Ident && p.value.text == "True") return true;
  if (p.value.kind == StoredValue::Kind::Ident && p.value.text == "False") return false;
  BadStoredValue(p, "expected True or False");
}

// The result views the text inside the property, so it is valid only while that property lives
// unchanged; a setter that keeps the string must copy it.
std::string_view ReadStored(std::type_identity<std::string_view>, const StoredProperty& p, const StoredHandlers&) {
  if (p.value.kind != StoredValue::Kind::String) BadStoredValue(p, "expected a quoted string");
  return p.value.text;
}
