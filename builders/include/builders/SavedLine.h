#pragma once
// One line of TESTBOX.BAS from its parts, joined with nothing between them:
//
//   text                 as it is                      "PRINT STRING$("
//   a typed answer       its number text               " 219 ", "-5 ", " 1.5 "
//   Digits{n}            a constant of the statement   "160"
//
// Every builder and every special design makes its lines here.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace keltun {

// A number that belongs to the statement itself, as in "STRING$(3,".
struct Digits {
  int value;
};

class LinePart {
 public:
  constexpr LinePart() = default;
  constexpr LinePart(std::string_view text) : text_(text) {}
  constexpr LinePart(const char* text) : text_(text) {}
  // Kept by reference: the string must outlive the part.
  LinePart(const std::string& text) : text_(text) {}
  constexpr LinePart(int typed) : kind_(Kind::Integer), integer_(typed) {}
  constexpr LinePart(float typed) : kind_(Kind::Real), real_(typed) {}
  constexpr LinePart(Digits d) : kind_(Kind::Digits), integer_(d.value) {}

  void appendTo(std::string& out) const;

 private:
  enum class Kind { Text, Integer, Real, Digits };
  Kind kind_ = Kind::Text;
  std::string_view text_{};
  int integer_ = 0;
  float real_ = 0;
};

std::string savedLine(std::span<const LinePart> parts);
inline std::string savedLine(std::initializer_list<LinePart> parts) {
  return savedLine(std::span<const LinePart>(parts.begin(), parts.size()));
}

}  // namespace keltun
