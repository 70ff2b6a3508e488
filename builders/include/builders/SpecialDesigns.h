#pragma once
// The twelve special boxes as data: the writes that draw each one and the
// BASIC lines that redraw it. One procedure runs them all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "builders/SavedLine.h"
#include "console/Console.h"

namespace keltun::special {

// One item of a write statement.
struct Item {
  enum class Kind : std::uint8_t { Text, Run, Blank };
  Kind kind = Kind::Text;
  std::string_view text{};  // Text
  int count = 0;            // Run, Blank
  int code = 0;             // Run
};

constexpr Item text(std::string_view t) { return {Item::Kind::Text, t, 0, 0}; }
// n copies of a one-character glyph, made with repeatChar.
constexpr Item run(int n, std::string_view glyph) {
  return {Item::Kind::Run, {}, n, static_cast<unsigned char>(glyph[0])};
}
constexpr Item blank(int n) { return {Item::Kind::Blank, {}, n, 0}; }

struct Cursor {
  int row;
  int column;
};

// One write statement, made `repeat` times in a row. With a cursor move each
// repeat starts one row lower, like a LOCATE on the loop variable.
struct Write {
  static constexpr std::size_t kMaxItems = 7;
  std::array<Item, kMaxItems> items{};
  std::size_t count = 0;
  bool endsLine = true;
  int repeat = 1;
  std::optional<Cursor> at{};

  constexpr Write times(int n) const {
    Write w = *this;
    w.repeat = n;
    return w;
  }
  constexpr Write from(int row, int column) const {
    Write w = *this;
    w.at = Cursor{row, column};
    return w;
  }
};

// A write that ends its line.
template <typename... P>
constexpr Write line(P... p) {
  static_assert(sizeof...(P) <= Write::kMaxItems);
  return Write{{p...}, sizeof...(P), true, 1, std::nullopt};
}
// A write that stays on its line.
template <typename... P>
constexpr Write stay(P... p) {
  Write w = line(p...);
  w.endsLine = false;
  return w;
}

// One line of TESTBOX.BAS, as parts of text.
struct SavedLine {
  static constexpr std::size_t kMaxParts = 9;
  std::array<LinePart, kMaxParts> parts{};

  std::string bytes() const { return savedLine(parts); }
};

template <typename... P>
constexpr SavedLine saved(P... p) {
  static_assert(sizeof...(P) <= SavedLine::kMaxParts);
  return SavedLine{{LinePart(std::string_view(p))...}};
}

struct Design {
  std::span<const Write> drawing;
  std::span<const SavedLine> lines;
};

// Design 'A' to 'L'; nullptr for any other letter.
const Design* design(char letter);

// Runs the writes from wherever the cursor is.
void draw(Console& con, const Design& d);

}  // namespace keltun::special
