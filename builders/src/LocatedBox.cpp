// The located box: a frame of one chosen character, of any width, from row
// T to row B at column L, with walls three characters thick.
//
//   row T      ████████████████████   W characters from column L
//   T+1..B-1   ███              ███   3 + (W - 6) blanks + 3
//   row B      ████████████████████
//
// Every value is used as typed: nothing is compared with the ranges the
// prompts suggest. An operation the console refuses skips its own unit of
// work only, so odd values give a broken frame, never a stop.

#include <optional>
#include <tuple>

#include "BuilderFlow.h"
#include "builders/Answers.h"
#include "builders/Builders.h"
#include "builders/SavedLine.h"
#include "console/Input.h"

namespace keltun {

namespace {

constexpr std::string_view kWidthPrompt = "WIDTH  OF LOCATED BOX (10-70)     ";
constexpr std::string_view kBorderPrompt = "ASCII NUMBER FOR BORDER (1-254)   ";
constexpr std::string_view kPlacePrompt = "ROW OF BOX (1-22), COLUMN         ";
constexpr std::string_view kDepthPrompt = "DEPTH IN ROWS  (3-22)             ";
static_assert(kWidthPrompt.size() == 34 && kBorderPrompt.size() == 34 && kPlacePrompt.size() == 34 &&
              kDepthPrompt.size() == 34);

constexpr int kWall = 3;
constexpr int kPauseSeconds = 7;

LocatedAnswers ask(Console& con, ErrorTrap& trap) {
  LocatedAnswers a;
  trap.unit([&] { a.width = inputInteger(con, kWidthPrompt, true); });
  trap.unit([&] { a.code = inputInteger(con, kBorderPrompt, true); });
  trap.unit([&] { std::tie(a.top, a.left) = inputIntegerPair(con, kPlacePrompt, true); });
  trap.unit([&] { a.bottom = inputInteger(con, kDepthPrompt, true); });
  return a;
}

void draw(Console& con, ErrorTrap& trap, const LocatedAnswers& a) {
  trap.unit([&] { con.locate(a.top, a.left, 0); });
  trap.unit([&] { con.print() << repeatChar(a.width, a.code) << lineEnd; });
  // The side rows' items are the same on every row, and there may be
  // 65,534 rows: each item is made once, and one that fails is remembered
  // as failed rather than thrown again on every row.
  std::optional<CharRun> wall, blanks;
  trap.unit([&] { wall = repeatChar(kWall, a.code); });
  trap.unit([&] { blanks = spaces(a.width - 2 * kWall); });
  const int lastSideRow = a.bottom - 1;
  for (int i = a.top + 1; i <= lastSideRow; ++i) {
    // A refused place is a unit that changes nothing, so it is left out.
    if (Console::canLocate(i, a.left)) trap.unit([&] { con.locate(i, a.left); });
    trap.unit([&] {
      // Each item is written before the next is made; a failed one ends
      // the statement, line break included.
      Statement row = con.print();
      if (!wall) return;
      row << *wall;
      if (!blanks) return;
      row << *blanks << *wall << lineEnd;
    });
  }
  trap.unit([&] { con.locate(a.bottom, a.left); });
  trap.unit([&] { con.print() << repeatChar(a.width, a.code) << lineEnd; });
}

}  // namespace

std::vector<std::string> savedLines(const LocatedAnswers& a) {
  const Digits wall{kWall};
  return {
      savedLine({"LOCATE", a.top, ",", a.left, ": PRINT STRING$(", a.width, ",", a.code, ")"}),
      savedLine({"FOR I% = ", a.top, " + 1 TO", a.bottom, " - 1"}),
      savedLine({"LOCATE I%,", a.left, ": PRINT STRING$(", wall, ",", a.code, "); SPACE$(",
                 a.width - 2 * kWall, "); STRING$(", wall, ",", a.code, ")"}),
      "NEXT",
      savedLine({"LOCATE", a.bottom, ", ", a.left, ": PRINT STRING$(", a.width, ", ", a.code, ")"}),
  };
}

Next LocatedBox(Console& con, CodeFile& file) {
  return runBuilder<LocatedAnswers>(con, file,
                                    {.suggestions = true,
                                     .ask = ask,
                                     .draw = draw,
                                     .pauseAfterDrawing = kPauseSeconds,
                                     .savedLines = savedLines});
}

}  // namespace keltun
