// Codes 32-255 as a grid of formatted fields, each character under its code:
// 32-127 on the first page, 128-255 on the second, where Z opens a close-up
// over the grid and M goes back to the main menu.

#include <string_view>

#include "CharacterZoom.h"
#include "browse/Browse.h"
#include "program/ErrorTrap.h"

namespace keltun {

namespace {

struct Page {
  int gridRows;
  int firstCode;   // code of grid row 0, column 1
  int numberRow0;  // screen row of the codes of grid row 0
  std::string_view numberFormat;
  std::string_view charFormat;
  bool endCharLine;  // the second page must not scroll on row 24
};

constexpr Page kFirst{6, 32, 3, " ###    ", "  \\ \\   ", true};
constexpr Page kSecond{8, 128, 2, " ###  ", " \\ \\  ", false};

constexpr std::string_view kFirstTitle = "ASCII CANDIDATES FOR BOX MATERIALS   ";
constexpr std::string_view kNextScreen = "PRESS ANY KEY FOR NEXT SCREEN    ";
constexpr std::string_view kSecondTitle = "M or m for VORPA menu; Z or z for Zoom feature ";

void drawGrid(Console& con, const Page& p) {
  con.setColor(Color::Black, Color::BrightWhite);
  for (int r = 0; r < p.gridRows; ++r) {
    for (int k = 1; k <= 16; ++k) {
      const int code = p.firstCode + 16 * r + k - 1;
      con.locate(p.numberRow0 + 3 * r, 4 * k);
      con.formatUsing(p.numberFormat, static_cast<double>(code), true);
      con.locate(p.numberRow0 + 3 * r + 1, 4 * k);
      con.formatUsing(p.charFormat, charOf(code), p.endCharLine);
    }
  }
  con.setColor(Color::BrightWhite, Color::Black);
}

}  // namespace

Next AsciiTour(Console& con, CodeFile& file) {
  ErrorTrap trap(file);

  con.clearScreen();
  con.locate(1, 20);
  con.writeText(kFirstTitle);
  con.locate(21, 25);
  con.writeLine(kNextScreen);
  drawGrid(con, kFirst);
  con.waitKey();

  con.clearScreen();
  con.locate(1, 16);
  con.writeLine(kSecondTitle);
  drawGrid(con, kSecond);
  for (;;) {
    const std::string k = con.pollKey();
    if (k == "M" || k == "m") return ScreenId::MainMenu;
    if (k == "z" || k == "Z") CharacterZoom(con, trap);
  }
}

}  // namespace keltun
