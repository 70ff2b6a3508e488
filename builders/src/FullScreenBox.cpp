// The full-screen box: a frame of one chosen character around the whole
// screen, two rows deep at top and bottom with six-column walls.
//
//   rows  1-2   ████████████████ ... ████████████████
//   rows 3-21   ██████                          ██████
//   rows 22-23  ████████████████ ... ████████████████

#include "BorderSuggestions.h"
#include "builders/Builders.h"
#include "console/Input.h"
#include "program/ErrorTrap.h"
#include "saving/Menus.h"

namespace keltun {

namespace {

constexpr std::string_view kPrompt = "SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX    ";
static_assert(kPrompt.size() == 59);

constexpr int kBand = 160;  // two full rows
constexpr int kWall = 6, kInside = 68;
constexpr int kFirstSideRow = 3, kLastSideRow = 21;

}  // namespace

Next FullScreenBox(Console& con, CodeFile& file) {
  ErrorTrap trap(file);
  con.clearScreen();
  BorderSuggestions(con);
  int c = 0;
  trap.unit([&] { c = inputInteger(con, kPrompt, false); });

  // The colours are the caller's: nothing here sets them.
  con.clearScreen();
  trap.unit([&] { con.print() << repeatChar(kBand, c) << lineEnd; });
  for (int i = kFirstSideRow; i <= kLastSideRow; ++i)
    trap.unit(
        [&] { con.print() << repeatChar(kWall, c) << spaces(kInside) << repeatChar(kWall, c) << lineEnd; });
  trap.unit([&] { con.print() << repeatChar(kBand, c) << lineEnd; });

  if (auto next = SaveMenu(con, file)) return *next;

  // The saved lines carry the code as typed, not its low byte.
  trap.unit([&] { file.writeLine(pieces("PRINT STRING$(160,", c, ")")); });
  trap.unit([&] { file.writeLine("FOR I% = 3 TO 21"); });
  trap.unit([&] { file.writeLine(pieces("PRINT STRING$(6,", c, "); SPACE$(68); STRING$(6,", c, ")")); });
  trap.unit([&] { file.writeLine("NEXT"); });
  trap.unit([&] { file.writeLine(pieces("PRINT STRING$(160,", c, ")")); });
  trap.unit([&] { file.close(); });
  return Next::MainMenu;
}

}  // namespace keltun
