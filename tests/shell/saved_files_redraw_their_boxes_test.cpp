// Every builder's TESTBOX.BAS, run by the test BASIC, redraws the box that
// the builder drew. The saved lines are not typed out here: the screen they
// give is the expectation.
//
// Where the file and the drawing differ by the rules, on purpose:
// - The located box hides the cursor (LOCATE T, L, 0); its saved LOCATE has
//   no third value. The cursor is not compared.
// - The saved lines set no colours. Both run from a fresh console, in 7 on 0.
// - A builder with no pause after drawing is first seen under the save
//   menu's panel; the cells under the panel are not compared for it.
// - A value the console refuses skips its unit of work in the drawing; the
//   test BASIC skips the rest of that statement and goes on likewise, where
//   a real interpreter would stop at the first error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders/Builders.h"
#include "support/Basic.h"
#include "support/BoxRun.h"

namespace keltun {
namespace {

using testing::runBox;
using testing::typed;

struct Case {
  std::string name;
  std::string answers;
  testing::Builder builder;
  testing::Seen seen = testing::Seen::UnderPanel;
};

Case full(int code) { return {"full " + std::to_string(code), typed({code}), FullScreenBox}; }

Case located(int w, int c, int t, int l, int b) {
  return {"located W=" + std::to_string(w) + " C=" + std::to_string(c) + " T=" + std::to_string(t) +
              " L=" + std::to_string(l) + " B=" + std::to_string(b),
          typed({w, c}) + std::to_string(t) + "," + std::to_string(l) + "\r" + typed({b}), LocatedBox,
          testing::Seen::AtPause};
}

Case roll(const std::vector<int>& codes) {
  std::string name = "roll";
  std::string keys;
  for (int c : codes) {
    name += ' ';
    name += std::to_string(c);
    keys += std::to_string(c) + "\r";
  }
  const int size = static_cast<int>(codes.size());
  return {name, keys, [size](Console& con, CodeFile& file) { return RollYourOwnBox(con, file, size); }};
}

Case special(char letter) {
  return {std::string("special ") + letter, "",
          [letter](Console& con, CodeFile& file) { return SpecialBox(con, file, letter); }};
}

std::vector<Case> cases() {
  std::vector<Case> out = {
      full(219),
      full(65),
      full(300),
      full(-1),
      full(0),
      full(7),
      full(9),
      full(10),
      full(12),
      full(13),
      // The located box at the edges of its rules.
      located(40, 219, 5, 10, 12),  // the worked example
      located(6, 178, 3, 3, 9),     // W = 6: the walls touch
      located(7, 178, 3, 3, 9),     // W = 7: one blank between them
      located(4, 178, 3, 3, 9),     // W < 6: a left wall alone on each side row
      located(0, 178, 3, 3, 9),     // W = 0: line ends and left walls
      located(-5, 178, 3, 3, 9),    // W < 0: no edges at all
      located(20, 65, 1, 1, 3),     // T = 1, B = 3: one side row
      located(20, 65, 7, 5, 8),     // B = T + 1: no side rows
      located(20, 65, 7, 5, 7),     // B = T: the bottom over the top
      located(20, 65, 9, 5, 4),     // B < T
      located(70, 65, 5, 20, 10),   // L + W - 1 > 80: the edges and blanks wrap
      located(10, 65, 5, 80, 9),    // L = 80
      located(10, 65, 5, 81, 9),    // L > 80: no locate takes
      located(10, 65, 0, 5, 4),     // T < 1
      located(10, 65, -3, 5, 4),    // T < 1, side rows from a refused row
      located(10, 65, 20, 5, 24),   // B = 24: the last line end scrolls
      located(10, 65, 20, 5, 25),   // B = 25: two scrolls, the bottom on row 25
      located(10, 300, 5, 5, 9),    // C = 300 draws code 44
      located(10, -1, 5, 5, 9),     // C = -1 draws code 255
      located(10, 7, 5, 5, 9),      // bells only
      located(10, 9, 5, 5, 9),      // tabs
      located(10, 10, 5, 5, 9),     // line feeds
      located(10, 12, 5, 5, 9),     // each clears the screen
      located(10, 13, 5, 5, 9),     // carriage returns
      roll({219, 178}),
      roll({219, 178, 177, 176}),
      roll({1, 2, 3, 4, 5, 6, 7, 8}),
      roll({201, 205, 187, 186, 188, 200, 65, 66, 67, 68}),
      roll({13, 65}),
      roll({9, 9, 9, 9}),
  };
  for (char letter = 'A'; letter <= 'L'; ++letter) out.push_back(special(letter));
  return out;
}

TEST(SavedProgram, RedrawsWhatEachBuilderDrew) {
  for (const Case& c : cases()) {
    const testing::BoxRun box = runBox(c.answers, c.builder, c.seen);
    EXPECT_TRUE(testing::redraws(box)) << c.name;
  }
}

}  // namespace
}  // namespace keltun
