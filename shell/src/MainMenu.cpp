// The hub: a notched frame drawn in whatever colours the last screen left,
// a spaced-out title, six lettered options and a loop that reads one key.
//
//   ╔════╗                    ╔════╗   row 4
//   ║    ╚════════ ... ═══════╝    ║   row 5
//   ║                              ║
//   ║    ╔════════ ... ═══════╗    ║   row 16
//   ╚════╝                    ╚════╝   row 17

#include <array>
#include <string_view>

#include "console/NumberText.h"
#include "program/MenuKey.h"
#include "shell/Shell.h"

namespace keltun {

namespace {

constexpr std::string_view kTopCorners = "╔════╗"_cp;
constexpr std::string_view kBottomCorners = "╚════╝"_cp;
constexpr std::string_view kWall = "║"_cp;
constexpr std::string_view kTitle = "K E L T U N  M E N U  O P T I O N S";

struct OptionRow {
  int row;
  std::string_view left;
  std::string_view right;
};
constexpr std::array<OptionRow, 3> kOptions = {{
    {8, "A }  ASCII TOUR", "D }  SPECIAL BOXES"},
    {10, "B }  FULL SCREEN BOXES", "E }  ROLL YOUR OWN BOX"},
    {12, "C }  LOCATED BOXES", "F }  EXIT VORPA"},
}};

constexpr std::string_view kPrompt = "SELECT AN OPTION BY PRESSING ITS LETTER";

// Indexed by key code - 'A'.
constexpr std::array<Next, 6> kChoices = {
    ScreenId::AsciiTour,         ScreenId::FullScreenBox,   ScreenId::LocatedBox,
    ScreenId::SpecialBoxGallery, ScreenId::RollYourOwnMenu, ScreenId::ExitScreen,
};

}  // namespace

Next MainMenu(Console& con) {
  con.clearScreen();
  con.locate(4, 1);
  con.print() << kTopCorners << spaces(68) << kTopCorners << lineEnd;
  for (int i = 0; i < 12; ++i) con.print() << kWall << spaces(78) << kWall << lineEnd;
  con.locate(5, 6);
  con.print() << "╚"_cp << repeatChar(68, 205) << "╝"_cp << lineEnd;
  con.locate(16, 6);
  con.print() << "╔"_cp << repeatChar(68, 205) << "╗"_cp << lineEnd;
  con.locate(17, 1);
  con.print() << kBottomCorners << spaces(68) << kBottomCorners << lineEnd;

  // 22.5 rounds to the even 22, so the title sits one column left of centre.
  const int titleColumn = toInteger(static_cast<float>(80 - static_cast<int>(kTitle.size())) / 2);
  con.locate(3, 1);
  con.setColor(Color::BrightWhite, Color::Black);
  con.print() << TabTo{titleColumn} << kTitle;
  con.setColor(Color::LightGrey, Color::Black);
  for (const OptionRow& o : kOptions) {
    con.locate(o.row, 15);
    con.print() << o.left << TabTo{45} << o.right << lineEnd;
  }
  con.setColor(Color::LightGreen, Color::Black);

  for (;;) {
    con.locate(17, 23);
    con.setColor(Color::BrightWhite, Color::Black, Color::Black);
    con.writeLine(kPrompt);
    con.setColor(Color::LightGreen, Color::Black);

    std::string key;
    while (key.empty()) key = con.pollKey();
    const int code = upperCode(key);
    if (code >= 'A' && code <= 'F') return kChoices[static_cast<std::size_t>(code - 'A')];

    wrongKey(con, 17, 45);
  }
}

}  // namespace keltun
