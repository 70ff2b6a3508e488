// The two title screens: the name in block letters, then the verse and the
// maker's banner. Each stays for a fixed pause that a key press cuts short;
// the key stays queued for the main menu.

#include <array>
#include <string_view>

#include "shell/Shell.h"

namespace keltun {

namespace {

// K E L on lines 2-13, T U N on lines 15-22, written to rows 2-24. Ending
// line 23 on row 24 scrolls everything up one row, so the letters end one row
// higher than written and the repeat of line 22 sits under the last row of N.
constexpr std::array<std::string_view, 23> kLetters = {
    "                                                                                "_cp,
    " ▌▌▌      ▌▌▌   ▌▌▌▌▌▌▌▌▌▌▌▌▌  ▌▌▌                                              "_cp,
    " ▌▌▌     ▌▌▌    ▌▌▌▌▌▌▌▌▌▌▌▌▌  ▌▌▌                                              "_cp,
    " ▌▌▌    ▌▌▌     ▌▌▌            ▌▌▌                                              "_cp,
    " ▌▌▌   ▌▌▌      ▌▌▌            ▌▌▌                                              "_cp,
    " ▌▌▌  ▌▌▌       ▌▌▌            ▌▌▌                                              "_cp,
    " ▌▌▌▌▌▌▌        ▌▌▌▌▌▌▌▌▌▌     ▌▌▌                                              "_cp,
    " ▌▌▌▌▌▌▌        ▌▌▌▌▌▌▌▌▌▌     ▌▌▌                                              "_cp,
    " ▌▌▌  ▌▌▌       ▌▌▌            ▌▌▌                                              "_cp,
    " ▌▌▌   ▌▌▌      ▌▌▌            ▌▌▌                                              "_cp,
    " ▌▌▌    ▌▌▌     ▌▌▌            ▌▌▌                                              "_cp,
    " ▌▌▌     ▌▌▌    ▌▌▌▌▌▌▌▌▌▌▌▌▌  ▌▌▌▌▌▌▌▌▌▌▌▌▌▌▌▌▌                                "_cp,
    " ▌▌▌      ▌▌▌   ▌▌▌▌▌▌▌▌▌▌▌▌▌  ▌▌▌▌▌▌▌▌▌▌▌▌▌▌▌▌▌                                "_cp,
    "                                                                                "_cp,
    "                                      ▌▌▌▌▌▌▌▌▌▌▌▌▌   ▌▌     ▌▌  ▌▌▌▌▌     ▌▌▌  "_cp,
    "                                      ▌▌▌▌▌▌▌▌▌▌▌▌▌   ▌▌     ▌▌  ▌▌▌ ▌▌    ▌▌▌  "_cp,
    "                                           ▌▌▌        ▌▌     ▌▌  ▌▌▌  ▌▌   ▌▌▌  "_cp,
    "                                           ▌▌▌        ▌▌     ▌▌  ▌▌▌   ▌▌  ▌▌▌  "_cp,
    "                                           ▌▌▌        ▌▌     ▌▌  ▌▌▌    ▌▌ ▌▌▌  "_cp,
    "                                           ▌▌▌        ▌▌     ▌▌  ▌▌▌     ▌▌▌▌▌  "_cp,
    "                                           ▌▌▌        ▌▌▌   ▌▌▌  ▌▌▌      ▌▌▌▌  "_cp,
    "                                           ▌▌▌         ▌▌▌▌▌▌▌   ▌▌▌       ▌▌▌  "_cp,
    "                                           ▌▌▌         ▌▌▌▌▌▌▌   ▌▌▌       ▌▌▌  "_cp,
};

// clang-format off
constexpr std::array<std::string_view, 5> kVerse = {
    "                                         ",
    "     For God so loved the world that He  ",
    " gave His only Son . . .                 ",
    "                        John 3:16        ",
    "                                         ",
};
// clang-format on

// The maker's name in dots of "{}", then its address from column 29. The
// lines are of different lengths on purpose: only what is written turns red.
constexpr std::array<std::string_view, 9> kBanner = {
    "{}{}{}    {}  {}      {}  {}{}{}{}  {}{}{}  {}      {}  {}    {}  {}{}{}{}",
    "{}    {}  {}  {}{}    {}  {}        {}      {}      {}  {}{}  {}     {}",
    "{}{}{}    {}  {}  {}  {}  {}{}  AND {}{}    {}      {}  {} {} {}     {} SOFTWARE",
    "{}        {}  {}    {}{}  {}        {}      {}      {}  {}  {}{}     {}",
    "{}        {}  {}      {}  {}{}{}{}  {}      {}{}{}  {}  {}    {}     {}",
    "                                                                                ",
    "                            PINE AND FLINT SOFTWARE",
    "                            12 IMAGINARY LANE",
    "                            NOWHERE FALLS  XX 00000",
};

constexpr std::string_view kCross = "┼ "_cp;

}  // namespace

void TitleSequence(Console& con) {
  con.clearScreen();
  for (int i = 1; i <= 23; ++i) {
    con.locate(i + 1, 1, 0);
    con.setColor(Color::Black, Color::BrightWhite);
    con.writeLine(kLetters[i - 1]);
    con.setColor(Color::BrightWhite, Color::Black);
  }
  con.pause(7);

  con.clearScreen();
  for (int j = 1; j <= 5; ++j) {
    con.locate(j + 2, 21);
    con.setColor(Color::Black, Color::LightGreen);
    con.writeLine(kVerse[j - 1]);
    con.setColor(Color::LightGreen, Color::Black);
  }
  for (int row : {1, 9}) {
    con.locate(row, 18);
    for (int i = 0; i < 24; ++i) con.writeText(kCross);
  }
  for (int m = 1; m <= 9; ++m) {
    con.locate(m + 13, 1);
    con.setColor(Color::Yellow, Color::Red, Color::Black);
    con.writeLine(kBanner[m - 1]);
    con.setColor(Color::LightGrey, Color::Red, Color::Black);
  }
  con.pause(10);
}

}  // namespace keltun
