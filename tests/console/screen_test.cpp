// The teletype rules: deferred wrap, the fit rule, scrolling of rows 1-24,
// control codes, and the argument checks of locate and setColor.

#include <gtest/gtest.h>

#include "console/Console.h"
#include "console/Error.h"
#include "host/cp437.h"

namespace keltun {
namespace {

// Drives a Screen directly, without a console or host. Tests can go through a Statement, which
// applies the fit rule to each item, or call put and writeRaw, which write character by character.
class ScreenTest : public ::testing::Test {
 protected:
  std::uint64_t bells = 0;
  // The callback receives a number of bells, not one call per bell, so the counts are added up.
  Screen s{[this](std::uint64_t n) { bells += n; }};

  void SetUp() override { s.clear(); }
  // Write statements, as the console makes them on its screen.
  Statement print() { return Statement(s); }
  void writeText(std::string_view text) { print() << text; }
  void writeLine(std::string_view text = {}) { print() << text << lineEnd; }
  char at(int r, int c) { return static_cast<char>(s.frame().at(r, c).ch); }
  // Leaves the cursor behind the text, so a test sets its own position afterwards.
  void mark(int r, std::string_view text) {
    s.locate(r, 1);
    writeText(text);
  }
  // An error with another code fails too. FAIL returns from this helper alone, so the calling test
  // goes on with its next check.
  void expectIllegal(auto&& f) {
    try {
      f();
      FAIL() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code(), err::IllegalFunctionCall);
    }
  }
};

// The 80th glyph leaves the wrap pending, and the line end uses it up. If both moved the cursor, a
// blank row would follow each full row.
TEST_F(ScreenTest, FullRowThenLineEndTakesOneRow) {
  s.locate(5, 1);
  writeLine(std::string(80, 'x'));
  EXPECT_EQ(s.row(), 6);
  EXPECT_EQ(s.column(), 1);
  EXPECT_EQ(at(6, 1), ' ');
}

TEST_F(ScreenTest, LongTextWrapsOntoFollowingRows) {
  writeLine(std::string(160, 'y'));
  EXPECT_EQ(at(1, 80), 'y');
  EXPECT_EQ(at(2, 80), 'y');
  EXPECT_EQ(s.row(), 3);
  EXPECT_EQ(s.column(), 1);
}

// After 6 + 68 = 74 columns exactly six are free, so the last item still fits. The line end then
// resolves the pending wrap without an extra row.
TEST_F(ScreenTest, ThreeItemsOfSixSixtyEightSixFillOneRow) {
  s.locate(3, 1);
  print() << std::string(6, 'a') << std::string(68, ' ') << std::string(6, 'b') << lineEnd;
  EXPECT_EQ(at(3, 1), 'a');
  EXPECT_EQ(at(3, 80), 'b');
  EXPECT_EQ(s.row(), 4);
  EXPECT_EQ(s.column(), 1);
}

// While the wrap is pending, column() reports 81 but the cursor in the frame stays on column 80.
// Scrolling waits for the next glyph, so a full row 24 can be shown without losing row 1.
TEST_F(ScreenTest, WrapIsDeferredUntilTheNextGlyph) {
  mark(1, "top");
  s.locate(24, 1);
  writeText(std::string(80, 'z'));
  EXPECT_TRUE(s.wrapPending());
  EXPECT_EQ(s.column(), 81);
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(at(1, 1), 't') << "nothing scrolled yet";
  EXPECT_EQ(s.frame().cursorCol, 80);
  s.put('!');
  EXPECT_EQ(at(1, 1), ' ') << "row 1 scrolled away";
  EXPECT_EQ(at(24, 1), '!');
  EXPECT_EQ(at(23, 80), 'z');
}

// Rows 2 to 24 move up by one and row 24 is blanked. The cursor stays on row 24, and row 25 takes
// no part in the scroll.
TEST_F(ScreenTest, LineEndOnRow24ScrollsButRow25Stays) {
  mark(2, "second");
  mark(25, "bottom");
  s.locate(24, 1);
  writeLine("last");
  EXPECT_EQ(at(1, 1), 's');
  EXPECT_EQ(at(23, 1), 'l');
  EXPECT_EQ(at(24, 1), ' ');
  EXPECT_EQ(at(25, 1), 'b');
  EXPECT_EQ(s.row(), 24);
}

// Row 25 has no row below it, so a line end there scrolls the upper rows and puts the cursor on
// row 24, not back on row 25.
TEST_F(ScreenTest, LineEndOnRow25ScrollsAndLandsOnRow24) {
  mark(2, "second");
  s.locate(25, 1);
  writeLine();
  EXPECT_EQ(at(1, 1), 's');
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.column(), 1);
}

struct FitCase {
  const char* name;
  int column;
  std::size_t length;
  int expectRow;  // row where the item starts (from row 5)
  int expectCol;
};

class FitRule : public ScreenTest, public ::testing::WithParamInterface<FitCase> {};

// An item fits if it is no longer than 81 minus the column. From column 75 that is six: a length
// of 6 stays on row 5, and a length of 10 starts on row 6. An item already at column 1 is not
// moved, whatever its length.
TEST_P(FitRule, ItemStartsWhereItFits) {
  const FitCase& fc = GetParam();
  s.locate(5, fc.column);
  writeText(std::string(fc.length, 'q'));
  const int startRow = fc.expectRow;
  EXPECT_EQ(at(startRow, fc.expectCol), 'q');
  // The blank to the left shows that the item starts here and does not merely pass through. Column
  // 1 has no such neighbour.
  if (fc.expectCol > 1) {
    EXPECT_EQ(at(startRow, fc.expectCol - 1), ' ');
  }
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Items, FitRule,
                         ::testing::Values(FitCase{"TwoAtColumn80Breaks", 80, 2, 6, 1},
                                           FitCase{"OneAtColumn80Fits", 80, 1, 5, 80},
                                           FitCase{"TenAtColumn75Breaks", 75, 10, 6, 1},
                                           FitCase{"SixAtColumn75Fits", 75, 6, 5, 75},
                                           FitCase{"TwoHundredFiftySixNeverFitsEvenAtColumn2", 2, 256, 6, 1},
                                           FitCase{"LongAtColumn1StaysPut", 1, 300, 5, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The number is written as " 5 ", three characters for two free columns. The item moves to row 6,
// where the digit follows the blank for its sign.
TEST_F(ScreenTest, NumberOfThreeCharactersAtColumn79Breaks) {
  s.locate(5, 79);
  print() << 5;
  EXPECT_EQ(at(6, 2), '5');
}

// 256 is three rows of 80 and 16 more, so text that starts on row 5 ends at row 8, column 16.
TEST_F(ScreenTest, TwoHundredFiftySixAtColumn1IsNotBrokenFirst) {
  s.locate(5, 1);
  writeText(std::string(256, 'w'));
  EXPECT_EQ(at(5, 1), 'w');
  EXPECT_EQ(at(8, 16), 'w');
}

// Codes such as 8 and 27 are plain glyphs on this screen. Code 7 rings without moving the cursor
// or writing a cell, and 10 and 13 both act as a complete line end.
TEST_F(ScreenTest, GlyphCodesShowAndControlCodesAct) {
  for (int c : {0, 1, 6, 8, 14, 15, 16, 17, 27, 127, 255}) {
    s.locate(3, 1);
    s.put(static_cast<std::uint8_t>(c));
    EXPECT_EQ(s.frame().at(3, 1).ch, c) << c;
  }
  const std::uint64_t bellsBefore = bells;
  s.locate(4, 5);
  s.put(7);
  EXPECT_EQ(bells, bellsBefore + 1);
  EXPECT_EQ(s.column(), 5);
  EXPECT_EQ(at(4, 5), ' ');
  for (int c : {10, 13}) {
    s.locate(4, 5);
    s.put(static_cast<std::uint8_t>(c));
    EXPECT_EQ(s.row(), 5);
    EXPECT_EQ(s.column(), 1);
  }
}

// Stops lie eight columns apart from column 1. After column 73 the next one is 81, the pending
// wrap, so a tab near the end of a row does not yet go to the next row.
TEST_F(ScreenTest, TabAdvancesToTheNextStop) {
  struct {
    int from, to;
  } cases[] = {{1, 9}, {8, 9}, {9, 17}, {79, 81}, {73, 81}};
  for (auto c : cases) {
    s.locate(3, c.from);
    s.put(9);
    EXPECT_EQ(s.column(), c.to) << c.from;
  }
}

// Unlike clear, code 12 leaves row 25 alone. It also sends the cursor to row 1, column 1.
TEST_F(ScreenTest, FormFeedClearsTheScrollingRowsOnly) {
  mark(3, "gone");
  mark(25, "kept");
  s.locate(10, 10);
  s.put(12);
  EXPECT_EQ(at(3, 1), ' ');
  EXPECT_EQ(at(25, 1), 'k');
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.column(), 1);
}

// Code 11 goes home; 28, 29, 30 and 31 go right, left, up and down. Right and left carry over to
// the neighbouring row, but none of the moves scrolls: right and down stop at the end of row 24,
// and a cursor on row 25 does not leave that row.
TEST_F(ScreenTest, CursorMovingControlCodes) {
  struct {
    std::uint8_t code;
    int row, col, toRow, toCol;
  } cases[] = {
      {11, 9, 9, 1, 1},  {28, 5, 10, 5, 11}, {28, 5, 80, 6, 1}, {28, 24, 80, 24, 80}, {28, 25, 80, 25, 80},
      {29, 5, 10, 5, 9}, {29, 5, 1, 4, 80},  {29, 1, 1, 1, 1},  {29, 25, 1, 25, 1},   {30, 5, 3, 4, 3},
      {30, 1, 3, 1, 3},  {30, 25, 3, 25, 3}, {31, 5, 3, 6, 3},  {31, 24, 3, 24, 3},   {31, 25, 3, 25, 3},
  };
  for (auto c : cases) {
    s.locate(c.row, c.col);
    s.put(c.code);
    EXPECT_EQ(s.row(), c.toRow) << int(c.code) << " from " << c.row << "," << c.col;
    EXPECT_EQ(s.column(), c.toCol) << int(c.code) << " from " << c.row << "," << c.col;
  }
}

// From the pending column 81: left is column 80, so the next glyph
// overwrites the row's last cell; right on rows 24 and 25 stays put, so the
// next glyph still wraps.
TEST_F(ScreenTest, CursorMovingControlCodesFromAPendingWrap) {
  struct {
    std::uint8_t code;
    int row, toRow, toCol;
  } cases[] = {
      {28, 5, 6, 1},    {28, 23, 24, 1}, {28, 24, 24, 81}, {28, 25, 25, 81}, {29, 5, 5, 80},
      {29, 25, 25, 80}, {30, 5, 4, 81},  {30, 25, 25, 81}, {31, 5, 6, 81},   {31, 24, 24, 81},
  };
  for (auto c : cases) {
    s.locate(c.row, 1);
    // Column 81 can't be reached with locate, which rejects it, so a full row is written to get
    // there.
    s.writeRaw(std::string(80, 'a'));
    ASSERT_EQ(s.column(), 81);
    s.put(c.code);
    EXPECT_EQ(s.row(), c.toRow) << int(c.code) << " from " << c.row << ",81";
    EXPECT_EQ(s.column(), c.toCol) << int(c.code) << " from " << c.row << ",81";
  }
}

TEST_F(ScreenTest, GlyphAfterLeftFromAPendingWrapTakesColumnEighty) {
  s.locate(5, 1);
  // The pieces are joined at run time because a hex escape takes in every hex digit after it:
  // written as one literal, the b would become part of the code.
  s.writeRaw(std::string(80, 'a') + "\x1D" + "b");
  EXPECT_EQ(at(5, 79), 'a');
  EXPECT_EQ(at(5, 80), 'b');
  EXPECT_EQ(at(6, 1), ' ');
  EXPECT_EQ(s.column(), 81);
}

// Right has no row to go to from row 24, so the wrap stays pending. The b then scrolls the screen
// and takes column 1, which moves the marked row 2 up to row 1.
TEST_F(ScreenTest, GlyphAfterRightFromAPendingWrapOnRow24StillWraps) {
  mark(2, "top");
  s.locate(24, 1);
  s.writeRaw(std::string(80, 'a') + "\x1C" + "b");
  EXPECT_EQ(at(23, 80), 'a') << "row 24 scrolled up";
  EXPECT_EQ(at(24, 1), 'b');
  EXPECT_EQ(at(1, 1), 't');
}

// The background keeps its low three bits, so 14 becomes 6 and 15 becomes 7. A foreground of 16 or
// more sets the top bit of the attribute: 26 on 15 gives 0x80 + 0x70 + 10.
TEST_F(ScreenTest, ColoursMakeTheAttribute) {
  s.setColor(0, 14);
  writeText("x");
  const Cell cell = s.frame().at(1, 1);
  EXPECT_EQ(cell.foreground(), 0);
  EXPECT_EQ(cell.background(), 6) << "background 14 shows brown";
  s.setColor(16 + 10, 15);
  writeText("y");
  EXPECT_EQ(s.frame().at(1, 2).attr, 0x80 | (7 << 4) | 10);
}

// Background 4 and foreground 7 make 0x47. The cell checked is the last one of row 25, so clear
// covers that row as well.
TEST_F(ScreenTest, ClearUsesTheCurrentBackground) {
  s.setColor(7, 4);
  s.clear();
  EXPECT_EQ(s.frame().at(25, 80).attr, 0x47);
  EXPECT_EQ(s.row(), 1);
}

TEST_F(ScreenTest, LocateChecksItsArguments) {
  s.locate(25, 1);
  EXPECT_EQ(s.row(), 25);
  expectIllegal([&] { s.locate(26, 1); });
  expectIllegal([&] { s.locate(1, 81); });
  expectIllegal([&] { s.locate(0, 5); });
  expectIllegal([&] { s.locate(1, 1, 2); });
  expectIllegal([&] { s.locate(256, 1); });
  // A valid cursor-visible value is recorded even when the row fails.
  expectIllegal([&] { s.locate(0, 5, 1); });
  EXPECT_TRUE(s.cursorVisible());
}

// With the column left out, the cursor changes rows and stays at 81. Naming a column ends the
// pending wrap.
TEST_F(ScreenTest, LocateWithoutColumnKeepsAPendingWrap) {
  s.locate(3, 1);
  writeText(std::string(80, 'a'));
  s.locate(5);
  EXPECT_EQ(s.column(), 81);
  s.locate(std::nullopt, 4);
  EXPECT_EQ(s.column(), 4);
}

// Foreground goes from 0 to 31, background and the third argument from 0 to 15. All are checked
// before the first is stored; otherwise setColor(1, 16) would leave foreground 1 behind.
TEST_F(ScreenTest, SetColorFailsWholeBeforeChangingAnything) {
  s.setColor(10, 0);
  expectIllegal([&] { s.setColor(32, 1); });
  expectIllegal([&] { s.setColor(1, 16); });
  expectIllegal([&] { s.setColor(1, 1, 16); });
  expectIllegal([&] { s.setColor(-1, 1); });
  EXPECT_EQ(s.foreground(), 10);
  EXPECT_EQ(s.background(), 0);
}

// repeatChar keeps the low byte of its code, so 300 becomes 44, the comma, and -1 becomes 255.
// charOf is strict and rejects whatever lies outside 0 to 255. A negative count is an error, a
// count of zero gives empty text.
TEST_F(ScreenTest, StringFunctions) {
  EXPECT_EQ(repeatChar(3, 300), ",,,");
  EXPECT_EQ(repeatChar(0, 65), "");
  EXPECT_EQ(repeatChar(2, -1), "\xFF\xFF");
  EXPECT_EQ(spaces(3), "   ");
  EXPECT_EQ(charOf(255), "\xFF");
  expectIllegal([] { repeatChar(-1, 65); });
  expectIllegal([] { spaces(-1); });
  expectIllegal([] { charOf(256); });
  expectIllegal([] { charOf(-1); });
}

// The operands of << are evaluated from left to right, so "ab" is on the screen before charOf(300)
// throws. Nothing after it runs, which leaves the cursor in column 3 of the same row.
TEST_F(ScreenTest, AFailingItemKeepsTheEarlierOnesAndSkipsTheLineEnd) {
  s.locate(3, 1);
  expectIllegal([&] { print() << "ab" << charOf(300) << "cd" << lineEnd; });
  EXPECT_EQ(at(3, 1), 'a');
  EXPECT_EQ(at(3, 3), ' ');
  EXPECT_EQ(s.row(), 3);
  EXPECT_EQ(s.column(), 3);
}

// A target left of the cursor is reached on the next row, and 0 counts as column 1. Counts past a
// row are reduced by 80: 82 spaces move the cursor by two. A negative count moves nothing.
TEST_F(ScreenTest, TabToAndSkipSpaces) {
  s.locate(3, 1);
  print() << TabTo{22};
  EXPECT_EQ(s.column(), 22);
  print() << TabTo{10};
  EXPECT_EQ(s.row(), 4);
  EXPECT_EQ(s.column(), 10);
  print() << TabTo{0};
  EXPECT_EQ(s.row(), 5);
  EXPECT_EQ(s.column(), 1);
  print() << TabTo{81};  // 81 wraps to column 1 again
  EXPECT_EQ(s.column(), 1);
  print() << SkipSpaces{82};
  EXPECT_EQ(s.column(), 3);
  print() << SkipSpaces{-4};
  EXPECT_EQ(s.column(), 3);
}

// The conversion happens at compile time and gives one byte for each glyph, so lengths count
// screen cells, not UTF-8 bytes.
TEST(Cp437, LiteralConvertsGlyphsToSingleBytes) {
  constexpr std::string_view frame = "╔═╗ ║█░µ⌂"_cp;
  EXPECT_EQ(frame, "\xC9\xCD\xBB\x20\xBA\xDB\xB0\xE6\x7F");
  EXPECT_EQ("☺☼►◄"_cp, "\x01\x0F\x10\x11");
  EXPECT_EQ(cp437::codeOf(U' '), 32);
  EXPECT_EQ(cp437::codeOf(U'\u00A0'), 255);
}

// Codes 0 and 255 are kept out of the loop and checked by the text they append.
TEST(Cp437, EveryCodeRoundTripsThroughItsGlyph) {
  for (int c = 1; c < 255; ++c) EXPECT_EQ(cp437::codeOf(cp437::kGlyph[c]), c == 32 ? 32 : c) << c;
  std::string s;
  cp437::appendUtf8(s, 0);
  cp437::appendUtf8(s, 255);
  EXPECT_EQ(s, "  ");
}

}  // namespace
}  // namespace keltun
