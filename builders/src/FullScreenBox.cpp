// The full-screen box: a frame of one chosen character around the whole
// screen, two rows deep at top and bottom with six-column walls.
//
//   rows  1-2   ████████████████ ... ████████████████
//   rows 3-21   ██████                          ██████
//   rows 22-23  ████████████████ ... ████████████████

#include "BuilderFlow.h"
#include "builders/Answers.h"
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

FullScreenAnswers ask(Console& con, ErrorTrap& trap) {
  FullScreenAnswers a;
  trap.unit([&] { a.code = inputInteger(con, kPrompt, false); });
  return a;
}

void draw(Console& con, ErrorTrap& trap, const FullScreenAnswers& a) {
  trap.unit([&] { con.print() << repeatChar(kBand, a.code) << lineEnd; });
  for (int i = kFirstSideRow; i <= kLastSideRow; ++i)
    trap.unit([&] {
      con.print() << repeatChar(kWall, a.code) << spaces(kInside) << repeatChar(kWall, a.code) << lineEnd;
    });
  trap.unit([&] { con.print() << repeatChar(kBand, a.code) << lineEnd; });
}

}  // namespace

// The saved lines carry the code as typed, not its low byte.
std::vector<std::string> savedLines(const FullScreenAnswers& a) {
  const Digits band{kBand}, wall{kWall};
  return {
      savedLine({"PRINT STRING$(", band, ",", a.code, ")"}),
      savedLine({"FOR I% = ", Digits{kFirstSideRow}, " TO ", Digits{kLastSideRow}}),
      savedLine({"PRINT STRING$(", wall, ",", a.code, "); SPACE$(", Digits{kInside}, "); STRING$(", wall, ",",
                 a.code, ")"}),
      "NEXT",
      savedLine({"PRINT STRING$(", band, ",", a.code, ")"}),
  };
}

Next FullScreenBox(Console& con, CodeFile& file) {
  return runBuilder<FullScreenAnswers>(
      con, file, {.suggestions = true, .ask = ask, .draw = draw, .savedLines = savedLines});
}

}  // namespace keltun
