// The roll-your-own menu: four pattern sizes with a sample each, inside a
// frame of "╫", chosen by one key.
#include <array>
#include <string_view>

#include "builders/Builders.h"

namespace keltun {

namespace {

struct OptionLine {
  int row;
  std::string_view text;  // empty: a row of 80 blanks
};

// All written from column 19. The blank rows do not fit after column 19, so
// each breaks to column 1 of the next row and blanks it.
constexpr std::array<OptionLine, 9> kOptions{{
    {7, " 1 }          ≤≥            TWO ELEMENTS"_cp},
    {8, {}},
    {9, " 2 }         █≤≥█           FOUR ELEMENTS"_cp},
    {10, {}},
    {11, " 3 }       ▀#▀*▀╓▀$         EIGHT ELEMENTS"_cp},
    {12, {}},
    {13, " 4 }      ══██══██══        TEN ELEMENTS"_cp},
    {14, {}},
    {15, " 5 }       RETURN TO VORPA MAIN MENU"_cp},
}};

constexpr int kOptionColumn = 19;
constexpr int kFrameChar = 215;  // ╫
constexpr int kSideRows = 17;    // rows 4 to 20
constexpr std::string_view kHeading = "ROLL YOUR OWN BOX OPTIONS";
constexpr std::string_view kRequest = "SELECT A NUMBER FROM 1 TO 5";
constexpr std::string_view kChoices = "12345";

constexpr std::array<Next, 5> kChosen{Next::rollYourOwn(2), Next::rollYourOwn(4), Next::rollYourOwn(8),
                                      Next::rollYourOwn(10), ScreenId::MainMenu};

}  // namespace

// Draws in the colours it was entered with: light green after the main menu,
// yellow after the redo menu.
Next RollYourOwnMenu(Console& con) {
  con.clearScreen();
  for (const OptionLine& line : kOptions) {
    con.locate(line.row, kOptionColumn, 0);
    if (line.text.empty())
      con.print() << spaces(80) << lineEnd;
    else
      con.writeLine(line.text);
  }

  con.locate(3, 1);
  con.print() << repeatChar(80, kFrameChar) << lineEnd;
  for (int y = 1; y <= kSideRows; ++y) {
    con.locate(y + 3, 1);
    con.print() << charOf(kFrameChar) << lineEnd;
    con.locate(y + 3, 80);
    con.print() << charOf(kFrameChar) << lineEnd;
  }
  // The last side's line end left the cursor at row 21, column 1.
  con.print() << repeatChar(80, kFrameChar) << lineEnd;

  con.locate(5, 29);
  con.setColor(Color::BrightWhite, Color::Black);
  con.writeLine(kHeading);
  con.locate(19, 27);
  con.writeLine(kRequest);
  con.setColor(Color::LightGreen, Color::Black);

  // An extended key reads as the character 0 (never found), then as its
  // scan code: Alt+N (49) is "1" and Alt+M (50) is "2".
  for (;;) {
    const std::string key = con.waitKey();
    const auto at = kChoices.find(key);
    if (!key.empty() && at != std::string_view::npos) return kChosen[at];
  }
}

}  // namespace keltun
