// The twelve special boxes: each drawn screen cell for cell, and the
// TESTBOX.BAS that each one saves (its screen checked by SavedProgram).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builders/Builders.h"
#include "builders/SpecialDesigns.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::rep;
using testing::ScreenHarness;

std::string sp(int n) { return rep(n, " "); }

// Rows `from` to `to` all read `text`; rows not listed are blank.
struct Rows {
  int from, to;
  std::string text;
};

struct DesignCase {
  char letter;
  std::vector<Rows> rows;
  int cursorRow, cursorCol;  // after the drawing
};

// A frame of rows 1-23: top, 21 sides, bottom.
std::vector<Rows> frame(std::string top, std::string side, std::string bottom) {
  return {{1, 1, std::move(top)}, {2, 22, std::move(side)}, {23, 23, std::move(bottom)}};
}

const std::vector<DesignCase>& cases() {
  static const std::vector<DesignCase> all = {
      {'A', frame("╔" + rep(78, "═") + "╗", "║" + sp(78) + "║", "╚" + rep(78, "═") + "╝"), 24, 1},
      {'B', frame("╓" + rep(78, "─") + "╖", "║" + sp(78) + "║", "╙" + rep(78, "─") + "╜"), 24, 1},
      {'C', frame("╒" + rep(78, "═") + "╕", "│" + sp(78) + "│", "╘" + rep(78, "═") + "╛"), 24, 1},
      {'D', frame("╞" + rep(78, "═") + "╡", "│" + sp(78) + "│", "╞" + rep(78, "═") + "╡"), 24, 1},
      {'E', frame(rep(80, "┼"), "┼┼" + sp(76) + "┼┼", rep(80, "┼")), 24, 1},
      {'F',
       frame(rep(9, "═") + "╦" + rep(60, "═") + "╦" + rep(9, "═"), sp(9) + "║" + sp(60) + "║" + sp(9),
             rep(9, "═") + "╩" + rep(60, "═") + "╩" + rep(9, "═")),
       24, 1},
      {'G', frame(rep(80, "╪"), "╪╪" + sp(76) + "╪╪", rep(80, "╪")), 24, 1},
      {'H', frame(rep(80, "╫"), "║ ║" + sp(74) + "║ ║", rep(80, "╫")), 24, 1},
      {'I', frame(rep(80, "║"), "║║" + sp(76) + "║║", rep(80, "║")), 24, 1},
      // One row shorter: the cursor waits after column 80 of row 22.
      {'J', {{1, 1, rep(40, "╠╣")}, {2, 21, "╠╣╠╣" + sp(72) + "╠╣╠╣"}, {22, 22, rep(40, "╠╣")}}, 22, 81},
      {'K',
       {{1, 1, sp(5) + "╔" + rep(68, "═") + "╗" + sp(5)},
        {2, 7, sp(5) + "║" + sp(68) + "║" + sp(5)},
        {8, 8, "╔════╝" + sp(68) + "╚════╗"},
        {9, 15, "║" + sp(78) + "║"},
        {16, 16, "╚════╗" + sp(68) + "╔════╝"},
        {17, 22, sp(5) + "║" + sp(68) + "║" + sp(5)},
        {23, 23, sp(5) + "╚" + rep(68, "═") + "╝" + sp(5)}},
       24,
       1},
      {'L',
       {{1, 1, "╔════╗" + sp(68) + "╔════╗"},
        {2, 2, "║" + sp(4) + "╚" + rep(68, "═") + "╝" + sp(4) + "║"},
        {3, 21, "║" + sp(78) + "║"},
        {22, 22, "║" + sp(4) + "╔" + rep(68, "═") + "╗" + sp(4) + "║"},
        {23, 23, "╚════╝" + sp(68) + "╚════╝"}},
       24,
       1},
  };
  return all;
}

std::string expectedRow(const DesignCase& d, int r) {
  for (const Rows& rows : d.rows)
    if (r >= rows.from && r <= rows.to) return rows.text;
  return sp(80);
}

std::size_t lineCount(const std::string& file) {
  std::size_t n = 0;
  for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++n;
  return n;
}

class DesignTest : public ScreenHarness {
 protected:
  void SetUp() override { con.setColor(10, 0); }  // as the gallery leaves them
};

// Through the save menu: 1 saves, 2 redoes, 3 goes back.
using SaveFlowTest = DesignTest;

// The screen as the design leaves it for the save menu, before the panel.
TEST_F(DesignTest, EachDesignDrawsItsRowsInLightGreenOnBlack) {
  for (const DesignCase& d : cases()) {
    // Something on the screen first, so the clear shows.
    con.setColor(7, 4);
    con.clearScreen();
    con.writeText("leftover");
    con.setColor(10, 0);

    con.clearScreen();
    const special::Design* design = special::design(d.letter);
    ASSERT_NE(design, nullptr) << d.letter;
    special::draw(con, *design);
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), expectedRow(d, r)) << d.letter << " row " << r;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        ASSERT_EQ(fg(r, c), 10) << d.letter << " " << r << "," << c;
        ASSERT_EQ(bg(r, c), 0) << d.letter << " " << r << "," << c;
      }
    EXPECT_EQ(con.screen().row(), d.cursorRow) << d.letter;
    EXPECT_EQ(con.screen().column(), d.cursorCol) << d.letter;
  }
}

TEST_F(DesignTest, OnlyLettersAToLAreDesigns) {
  for (char c : {'@', 'M', 'a', 'Q', '\0'}) EXPECT_EQ(special::design(c), nullptr) << int(c);
  EXPECT_EQ(SpecialBox(con, file, 'M'), ScreenId::MainMenu);
  EXPECT_EQ(saved(), "");
}

// Choosing 1 in the save menu: "CLS" and as many lines as the design has.
TEST_F(SaveFlowTest, SavingWritesTheStatementsThatRedrawTheBox) {
  const std::size_t lines[] = {6, 6, 6, 6, 6, 6, 6, 6, 6, 11, 14, 8};
  for (std::size_t i = 0; i < cases().size(); ++i) {
    const DesignCase& d = cases()[i];
    con.setColor(10, 0);  // the save menu left yellow; the gallery leaves light green
    host.type("1\r");
    EXPECT_EQ(SpecialBox(con, file, d.letter), ScreenId::MainMenu) << d.letter;
    // What the lines draw is SavedProgram's to check (shell/saved_files_redraw_their_boxes_test.cpp).
    EXPECT_TRUE(saved().starts_with("CLS\r\n")) << d.letter;
    EXPECT_EQ(lineCount(saved()), lines[i]) << d.letter;
    EXPECT_FALSE(file.isOpen()) << d.letter;
    // The save menu's colours are left for the main menu.
    EXPECT_EQ(con.screen().foreground(), 14) << d.letter;
    EXPECT_EQ(con.screen().background(), 0) << d.letter;
    // Around the save menu's panel the box is still as drawn.
    for (int r = 1; r <= 25; ++r) {
      const std::string want = expectedRow(d, r);
      const std::string got = row(r);
      if (r < 4 || r > 16) {
        EXPECT_EQ(got, want) << d.letter << " row " << r;
        for (int c = 1; c <= 80; ++c) {
          ASSERT_EQ(fg(r, c), 10) << d.letter << " " << r << "," << c;
          ASSERT_EQ(bg(r, c), 0) << d.letter << " " << r << "," << c;
        }
      } else {
        // Columns 1-24 and 54-80, compared through the UTF-8 of each side.
        EXPECT_EQ(testing::cp(got).substr(0, 24), testing::cp(want).substr(0, 24)) << d.letter << " " << r;
        EXPECT_EQ(testing::cp(got).substr(53), testing::cp(want).substr(53)) << d.letter << " " << r;
      }
    }
  }
}

TEST_F(SaveFlowTest, SavingTwiceLeavesOneCopy) {
  host.type("1\r");
  SpecialBox(con, file, 'A');
  const std::string first = saved();
  host.type("1\r");
  SpecialBox(con, file, 'A');
  EXPECT_EQ(saved(), first);
  EXPECT_EQ(lineCount(saved()), 6u);
}

// Redo and main menu leave an earlier file as it was.
TEST_F(SaveFlowTest, RedoOrMainMenuWritesNothing) {
  {
    std::ofstream out(file.path(), std::ios::binary);
    out << "earlier\r\n";
  }
  host.type("2\r");
  EXPECT_EQ(SpecialBox(con, file, 'K'), ScreenId::RedoMenu);
  host.type("3\r");
  EXPECT_EQ(SpecialBox(con, file, 'J'), ScreenId::MainMenu);
  EXPECT_EQ(saved(), "earlier\r\n");
}

}  // namespace
}  // namespace keltun
