// A close-up of one character, drawn over the tour's grid without clearing
// it: a notched frame with the prompt, then a smaller one with the code and
// three copies of its character.

#include "CharacterZoom.h"

#include <array>
#include <string_view>

#include "console/Input.h"
#include "console/NumberText.h"

namespace keltun {

namespace {

// Rows 7-11 from column 8.
constexpr std::array<std::string_view, 5> kPromptFrame = {
    "  ╔══════════════════════════════════════════╗"_cp,
    "╔═╝                                          ╚═╗"_cp,
    "║                                              ║"_cp,
    "╚═╗                                          ╔═╝"_cp,
    "  ╚══════════════════════════════════════════╝"_cp,
};

// Rows 6-12 from column 20.
// clang-format off
constexpr std::array<std::string_view, 7> kResultFrame = {
    "  ╔══════════════════╗"_cp,
    "╔═╝                  ╚═╗"_cp,
    "║                      ║"_cp,
    "║                      ║"_cp,
    "║                      ║"_cp,
    "╚═╗                  ╔═╝"_cp,
    "  ╚══════════════════╝"_cp,
};
// clang-format on

constexpr std::string_view kQuestion = "PICK ASCII CHARACTER FOR CLOSE-UP LOOK";
constexpr std::string_view kReminder = "M or m for menu";

}  // namespace

void CharacterZoom(Console& con, ErrorTrap& trap) {
  for (int j = 0; j < 5; ++j) {
    con.locate(j + 7, 8);
    con.writeLine(kPromptFrame[static_cast<std::size_t>(j)]);
  }
  con.locate(9, 10);
  const float n = inputReal(con, kQuestion, true);
  for (int j = 0; j < 7; ++j) {
    con.locate(j + 6, 20);
    con.writeLine(kResultFrame[static_cast<std::size_t>(j)]);
  }

  con.locate(8, 24);
  trap.unit([&] {
    // The code is made from n at each copy, after the number text and " = "
    // are on the screen: a code outside 0-255 leaves just those, and one
    // outside the integers raises Overflow at the same point.
    const auto glyph = [n] { return charOf(toInteger(n)); };
    con.print() << n << " = " << glyph() << SkipSpaces{2} << "" << glyph() << SkipSpaces{2} << "" << glyph()
                << lineEnd;
  });

  con.locate(10, 25);
  con.setColor(Color::Yellow, Color::Black, Color::Black);
  con.writeLine(kReminder);
  con.setColor(Color::LightGreen, Color::Black, Color::Black);
}

}  // namespace keltun
