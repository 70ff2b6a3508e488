#include "console/Entry.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "console/NumberText.h"

namespace keltun {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  bool atEnd() const { return i_ >= s_.size(); }
  char peek() const { return atEnd() ? '\0' : s_[i_]; }
  void next() { ++i_; }
  void skipBlanks(bool lineFeeds) {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || (lineFeeds && peek() == '\n'))) next();
  }
  void skipSpaces() {
    while (!atEnd() && peek() == ' ') next();
  }
  std::size_t pos() const { return i_; }
  std::string_view rest(std::size_t from, std::size_t to) const { return s_.substr(from, to - from); }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct Number {
  double value = 0;
  std::size_t end = 0;  // just past the number's last character, for a type mark
};

// Past this the value is too large for any item, so more digits cannot
// change the outcome; capping keeps a long run of digits finite.
constexpr double kRadixCap = 0x1p200;

// &H, &O or & constants have the value of their digits: &HFFFF is 65535 and
// is judged like any other number. Blanks are ignored after the & as they
// are between the digits, so "& H1F" reads as "&H 1F" does.
Number readRadix(Reader& r) {
  r.next();  // &
  std::size_t end = r.pos();
  r.skipBlanks(false);
  int base = 8;
  if (r.peek() == 'H' || r.peek() == 'h') {
    base = 16;
    r.next();
    end = r.pos();
  } else if (r.peek() == 'O' || r.peek() == 'o') {
    r.next();
    end = r.pos();
  }
  double v = 0;
  for (;;) {
    r.skipBlanks(false);
    const int d = hexValue(r.peek());
    if (d < 0 || d >= base) break;
    if (v < kRadixCap) v = v * base + d;
    r.next();
    end = r.pos();
  }
  return Number{v, end};
}

// Sign, digits with one point, exponent; blanks between them are ignored.
Number readDecimal(Reader& r) {
  std::string text;
  std::size_t end = r.pos();
  auto take = [&r, &end](std::string& to) {
    to.push_back(r.peek());
    r.next();
    end = r.pos();
  };
  auto blanks = [&r] { r.skipBlanks(false); };
  if (r.peek() == '+' || r.peek() == '-') take(text);
  bool point = false;
  bool digits = false;
  for (;;) {
    blanks();
    const char c = r.peek();
    if (isDigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    take(text);
  }
  const char e = r.peek();
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    r.next();
    end = r.pos();
    std::string exp = "e";
    blanks();
    if (r.peek() == '+' || r.peek() == '-') take(exp);
    bool expDigits = false;
    for (;;) {
      blanks();
      if (!isDigit(r.peek())) break;
      take(exp);
      expDigits = true;
    }
    if (expDigits) text += exp;
  }
  if (!digits) return Number{0, end};
  return Number{std::strtod(text.c_str(), nullptr), end};
}

using ItemResult = std::variant<InputItem, Rejection>;

ItemResult readNumber(Reader& r, ItemKind kind) {
  r.skipBlanks(true);
  const Number n = r.peek() == '&' ? readRadix(r) : readDecimal(r);
  if (!std::isfinite(n.value)) return Rejection::Overflow;
  const double v = n.value;
  // A mark counts only directly after the number; after blanks it is an
  // extra character and the entry is refused.
  switch (r.pos() == n.end ? r.peek() : '\0') {
    case '%': {
      r.next();
      if (v != std::floor(v) || v < -32768 || v > 32767) return Rejection::TypeMismatch;
      break;
    }
    case '&':
    case '!':
    case '#': r.next(); break;
    default: break;
  }
  r.skipSpaces();
  if (kind == ItemKind::Integer) {
    const double i = roundHalfEven(v);
    if (i < -32768 || i > 32767) return Rejection::Overflow;
    return InputItem{static_cast<std::int16_t>(i)};
  }
  if (std::fabs(v) > static_cast<double>(FLT_MAX)) {
    // Values that still round to the largest single are kept.
    if (std::isinf(static_cast<float>(v))) return Rejection::Overflow;
  }
  return InputItem{static_cast<float>(v)};
}

InputItem readText(Reader& r) {
  r.skipBlanks(true);
  if (r.peek() == '"') {
    r.next();
    const std::size_t from = r.pos();
    while (!r.atEnd() && r.peek() != '"') r.next();
    std::string text(r.rest(from, r.pos()));
    if (!r.atEnd()) r.next();
    r.skipSpaces();
    return text;
  }
  const std::size_t from = r.pos();
  while (!r.atEnd() && r.peek() != ',') r.next();
  std::string text(r.rest(from, r.pos()));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

EntryResult parseEntry(std::string_view entry, std::span<const ItemKind> items) {
  Reader r(entry);
  std::vector<InputItem> values;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) {
      if (r.peek() != ',') return Rejection::RedoFromStart;
      r.next();
    }
    if (items[k] == ItemKind::Text) {
      values.push_back(readText(r));
    } else {
      ItemResult got = readNumber(r, items[k]);
      if (auto* rej = std::get_if<Rejection>(&got)) return *rej;
      values.push_back(std::get<InputItem>(std::move(got)));
    }
  }
  r.skipSpaces();
  if (!r.atEnd()) return Rejection::RedoFromStart;
  return values;
}

}  // namespace keltun
