#pragma once
// Reading typed entries as values: numbers with signs, decimal points,
// exponents, &H/&O/& constants and type marks, and plain or quoted texts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace keltun {

// What an entry is read as, and the value read.
enum class ItemKind : std::uint8_t { Integer, Real, Text };
using InputItem = std::variant<std::int16_t, float, std::string>;

enum class Rejection : std::uint8_t {
  RedoFromStart,  // missing comma, extra characters, a wrong count of values
  Overflow,       // a value too large for its kind
  TypeMismatch,   // a % mark on a value that is no 16-bit whole number
};

using EntryResult = std::variant<std::vector<InputItem>, Rejection>;

EntryResult parseEntry(std::string_view entry, std::span<const ItemKind> items);

}  // namespace keltun
