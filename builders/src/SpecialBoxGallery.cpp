// The twelve special boxes as small samples on a green panel, four to a band
// in three bands, and a loop that reads one letter.
//
//   columns 5-77, rows 3-21; each sample line is
//   " " slot1 "        " slot2 "        " slot3 "       " slot4 " "
//   with slots of 12 in columns 6-17, 26-37, 46-57 and 65-76.

#include <array>
#include <string>
#include <string_view>

#include "builders/Builders.h"
#include "program/MenuKey.h"

namespace keltun {

namespace {

using Slots = std::array<std::string_view, 4>;

// Panel lines 1-19 (rows 3-21); an empty entry is a line of 73 spaces.
constexpr std::array<Slots, 19> kPanel = {{
    {},
    {"╔══════════╗"_cp, "╓──────────╖"_cp, "╒══════════╕"_cp, "╞══════════╡"_cp},
    {"║          ║"_cp, "║          ║"_cp, "│          │"_cp, "│          │"_cp},
    {"║  BOX  A  ║"_cp, "║  BOX  B  ║"_cp, "│  BOX  C  │"_cp, "│  BOX  D  │"_cp},
    {"║          ║"_cp, "║          ║"_cp, "│          │"_cp, "│          │"_cp},
    {"╚══════════╝"_cp, "╙──────────╜"_cp, "╘══════════╛"_cp, "╞══════════╡"_cp},
    {},
    {"┼┼┼┼┼┼┼┼┼┼┼┼"_cp, "═╦════════╦═"_cp, "╪╪╪╪╪╪╪╪╪╪╪╪"_cp, "╫╫╫╫╫╫╫╫╫╫╫╫"_cp},
    {"┼          ┼"_cp, " ║        ║ "_cp, "│          │"_cp, "║          ║"_cp},
    {"┼  BOX  E  ┼"_cp, " ║ BOX  F ║ "_cp, "│  BOX  G  │"_cp, "║  BOX  H  ║"_cp},
    {"┼          ┼"_cp, " ║        ║ "_cp, "│          │"_cp, "║          ║"_cp},
    {"┼┼┼┼┼┼┼┼┼┼┼┼"_cp, "═╩════════╩═"_cp, "╪╪╪╪╪╪╪╪╪╪╪╪"_cp, "╫╫╫╫╫╫╫╫╫╫╫╫"_cp},
    {},
    {"║║║║║║║║║║║║"_cp, "╠╣╠╣╠╣╠╣╠╣╠╣"_cp, " ╔════════╗ "_cp, "╔╗        ╔╗"_cp},
    {"║          ║"_cp, "╠╣        ╠╣"_cp, "╔╝        ╚╗"_cp, "║╚════════╝║"_cp},
    {"║  BOX  I  ║"_cp, "╠╣ BOX  J ╠╣"_cp, "║  BOX  K  ║"_cp, "║  BOX  L  ║"_cp},
    {"║          ║"_cp, "╠╣        ╠╣"_cp, "╚╗        ╔╝"_cp, "║╔════════╗║"_cp},
    {"║║║║║║║║║║║║"_cp, "╠╣╠╣╠╣╠╣╠╣╠╣"_cp, " ╚════════╝ "_cp, "╚╝        ╚╝"_cp},
    {},
}};

constexpr int kPanelWidth = 73;
constexpr std::string_view kTitle =
    "                   S P E C I A L  B O X  S E L E C T I O N               ";
constexpr std::string_view kPrompt = "CHOOSE A BOX BY TYPING ITS LETTER OR 'Q' FOR VORPA MAIN MENU";

std::string panelLine(const Slots& s) {
  if (s[0].empty()) return spaces(kPanelWidth);
  std::string out = " ";
  out.append(s[0]).append(8, ' ').append(s[1]).append(8, ' ').append(s[2]).append(7, ' ').append(s[3]);
  out += ' ';
  return out;
}

}  // namespace

Next SpecialBoxGallery(Console& con) {
  con.clearScreen();
  for (;;) {
    // Every pass redraws the whole panel, which also wipes a wrong-key message.
    for (std::size_t i = 0; i < kPanel.size(); ++i) {
      con.locate(static_cast<int>(i) + 3, 5);
      con.setColor(Color::Black, Color::LightGreen);
      con.writeLine(panelLine(kPanel[i]));
    }
    con.locate(1, 5);
    con.writeLine(spaces(kPanelWidth));
    con.locate(2, 5);
    con.writeLine(kTitle);
    con.setColor(Color::LightGreen, Color::Black);
    con.locate(23, 10);
    con.writeLine(kPrompt);

    std::string key;
    while (key.empty()) key = con.pollKey();
    const int code = upperCode(key);
    if (code >= 'A' && code <= 'L') return Next::special(static_cast<char>(code));
    if (code == 'Q') return ScreenId::MainMenu;

    wrongKey(con, 23, 55);
  }
}

}  // namespace keltun
