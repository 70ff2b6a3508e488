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

}  // namespace

Next LocatedBox(Console& con, CodeFile& file) {
  int w = 0, c = 0, t = 0, l = 0, b = 0;

  const auto ask = [&](ErrorTrap& trap) {
    trap.unit([&] { w = inputInteger(con, kWidthPrompt, true); });
    trap.unit([&] { c = inputInteger(con, kBorderPrompt, true); });
    trap.unit([&] { std::tie(t, l) = inputIntegerPair(con, kPlacePrompt, true); });
    trap.unit([&] { b = inputInteger(con, kDepthPrompt, true); });
  };

  const auto draw = [&](ErrorTrap& trap) {
    trap.unit([&] { con.locate(t, l, 0); });
    trap.unit([&] { con.print() << repeatChar(w, c) << lineEnd; });
    // The side rows' items are the same on every row, and there may be
    // 65,534 rows: each item is made once, and one that fails is remembered
    // as failed rather than thrown again on every row.
    std::optional<Run> wall, blanks;
    trap.unit([&] { wall = repeatChar(kWall, c); });
    trap.unit([&] { blanks = spaces(w - 2 * kWall); });
    const int lastSideRow = b - 1;
    for (int i = t + 1; i <= lastSideRow; ++i) {
      // A refused place is a unit that changes nothing, so it is left out.
      if (Console::canLocate(i, l)) trap.unit([&] { con.locate(i, l); });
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
    trap.unit([&] { con.locate(b, l); });
    trap.unit([&] { con.print() << repeatChar(w, c) << lineEnd; });
  };

  const auto saved = [&] {
    const Digits wall{kWall};
    return std::vector<std::string>{
        savedLine({"LOCATE", t, ",", l, ": PRINT STRING$(", w, ",", c, ")"}),
        savedLine({"FOR I% = ", t, " + 1 TO", b, " - 1"}),
        savedLine({"LOCATE I%,", l, ": PRINT STRING$(", wall, ",", c, "); SPACE$(", w - 2 * kWall,
                   "); STRING$(", wall, ",", c, ")"}),
        "NEXT",
        savedLine({"LOCATE", b, ", ", l, ": PRINT STRING$(", w, ", ", c, ")"}),
    };
  };

  return runBuilder(
      con, file,
      {.suggestions = true, .ask = ask, .draw = draw, .pauseAfterDrawing = kPauseSeconds, .saved = saved});
}

}  // namespace keltun
