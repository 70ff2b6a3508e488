// The full-screen box: a frame of one chosen character around the whole
// screen, two rows deep at top and bottom with six-column walls.
//
//   rows  1-2   ████████████████ ... ████████████████
//   rows 3-21   ██████                          ██████
//   rows 22-23  ████████████████ ... ████████████████

#include "BuilderFlow.h"
#include "builders/Builders.h"
#include "builders/SavedLine.h"
#include "console/Input.h"

namespace keltun {

namespace {

constexpr std::string_view kPrompt = "SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX    ";
static_assert(kPrompt.size() == 59);

constexpr int kWall = 6, kInside = kCols - 2 * kWall;
constexpr int kBand = 2 * kCols;  // two full rows
constexpr int kFirstSideRow = 3, kLastSideRow = 21;

}  // namespace

Next FullScreenBox(Console& con, CodeFile& file) {
  int c = 0;

  const auto ask = [&](ErrorTrap& trap) { trap.unit([&] { c = inputInteger(con, kPrompt, false); }); };

  const auto draw = [&](ErrorTrap& trap) {
    trap.unit([&] { con.print() << repeatChar(kBand, c) << lineEnd; });
    for (int i = kFirstSideRow; i <= kLastSideRow; ++i)
      trap.unit(
          [&] { con.print() << repeatChar(kWall, c) << spaces(kInside) << repeatChar(kWall, c) << lineEnd; });
    trap.unit([&] { con.print() << repeatChar(kBand, c) << lineEnd; });
  };

  // The saved lines carry the code as typed, not its low byte.
  const auto saved = [&] {
    const Digits band{kBand}, wall{kWall};
    return std::vector<std::string>{
        savedLine({"PRINT STRING$(", band, ",", c, ")"}),
        savedLine({"FOR I% = ", Digits{kFirstSideRow}, " TO ", Digits{kLastSideRow}}),
        savedLine({"PRINT STRING$(", wall, ",", c, "); SPACE$(", Digits{kInside}, "); STRING$(", wall, ",", c,
                   ")"}),
        "NEXT",
        savedLine({"PRINT STRING$(", band, ",", c, ")"}),
    };
  };

  return runBuilder(con, file, {.suggestions = true, .ask = ask, .draw = draw, .saved = saved});
}

}  // namespace keltun
