// The two title screens: layout, colours, the scroll that finishes screen 1,
// and the pauses with the key that cuts one short.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/Harness.h"
#include "support/Look.h"

namespace keltun {
namespace {

using testing::bgOf;
using testing::bytesAt;
using testing::fgOf;
using testing::Harness;
using testing::RecordingHost;
using testing::rowText;
using When = HeadlessHost::When;

// With a signed char this constant is negative, so a cell's code has to be cast to char before the
// two are compared.
constexpr char kBlock = '\xDD';  // ▌

class TitleTest : public Harness {
 protected:
  // The program from its start until the main menu first waits for a key.
  void runToMenu() { ASSERT_FALSE(runProgram().has_value()); }
  // Looks for a frame shown at exactly tick t; if several share the tick, the first one wins. The
  // reference points into host.shots, so it must not be kept across a further present. When
  // nothing matches, the failure is recorded and the first frame stands in so that the test can go
  // on, which needs at least one recorded frame.
  const Frame& shotAt(Ticks t) {
    for (const auto& s : host.shots)
      if (s.at == t) return s.frame;
    ADD_FAILURE() << "nothing shown at tick " << t;
    return host.shots.front().frame;
  }
};

TEST_F(TitleTest, ScreenOneIsGreyDownToRow24WithTheLastLineScrolledIn) {
  runToMenu();
  // Screen 1 is presented before any time has passed, hence tick 0.
  const Frame& f = shotAt(0);
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) {
      // ASSERT ends the test at the first wrong cell; EXPECT could report up to 24 x 80 = 1920 of
      // them.
      ASSERT_EQ(bgOf(f, r, c), 7) << r << "," << c;
      ASSERT_EQ(fgOf(f, r, c), 0) << r << "," << c;
    }
  // Row 25 is the line the scroll brought in: it is blank and black, not grey like the rows above
  // it.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(bgOf(f, 25, c), 0) << c;
  EXPECT_EQ(rowText(f, 25), std::string(80, ' '));

  for (int r : {1, 14, 24}) EXPECT_EQ(rowText(f, r), std::string(80, ' ')) << r;
  // Two equal rows could both be blank, so the next check makes sure that row 22 holds something.
  EXPECT_EQ(rowText(f, 23), rowText(f, 22));
  EXPECT_NE(rowText(f, 22), std::string(80, ' '));
  EXPECT_FALSE(f.cursorVisible);
}

// Each letter stays inside its columns and reaches both ends of them.
TEST_F(TitleTest, BlockLettersFillTheirColumnRanges) {
  runToMenu();
  const Frame& f = shotAt(0);
  // Rows and column ranges are inclusive at both ends. The first band, rows 2-13, holds three
  // letters in columns 2-13, 17-29 and 32-48.
  struct Band {
    int firstRow, lastRow;
    std::set<std::pair<int, int>> ranges;
  } bands[] = {{2, 13, {{2, 13}, {17, 29}, {32, 48}}}, {15, 22, {{39, 51}, {55, 63}, {66, 78}}}};
  for (const auto& b : bands) {
    // Gathers columns over the whole band, since a single row of a letter need not touch both of
    // its edges.
    std::set<int> used;
    for (int r = b.firstRow; r <= b.lastRow; ++r)
      for (int c = 1; c <= 80; ++c) {
        const auto ch = static_cast<char>(f.at(r, c).ch);
        ASSERT_TRUE(ch == ' ' || ch == kBlock) << r << "," << c;
        if (ch == kBlock) used.insert(c);
      }
    // A block in a gap, say column 15 between 13 and 17, fails here whichever row it is in.
    for (int c : used) {
      bool inside = false;
      for (auto [lo, hi] : b.ranges) inside = inside || (c >= lo && c <= hi);
      EXPECT_TRUE(inside) << "row band " << b.firstRow << " column " << c;
    }
    // The check above would also accept a letter that is too narrow or missing; requiring both end
    // columns rules that out.
    for (auto [lo, hi] : b.ranges) {
      EXPECT_TRUE(used.count(lo)) << lo;
      EXPECT_TRUE(used.count(hi)) << hi;
    }
  }
}

// The verse black on green between crosses in light green; red reaches
// exactly as far as each banner line and the address lines.
TEST_F(TitleTest, ScreenTwoVerseCrossesAndBanner) {
  runToMenu();
  // The first pause lasts 127 ticks when no key is pressed, so screen 2 appears at tick 127.
  const Frame& f = shotAt(127);
  EXPECT_LOOK(testing::look(R"(
|                 ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼                |
|                                                                                |
|                                                                                |
|                         For God so loved the world that He                     |
|                     gave His only Son . . .                                    |
|                                            John 3:16                           |
|                                                                                |
|                                                                                |
|                 ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼ ┼                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|{}{}{}    {}  {}      {}  {}{}{}{}  {}{}{}  {}      {}  {}    {}  {}{}{}{}      |
|{}    {}  {}  {}{}    {}  {}        {}      {}      {}  {}{}  {}     {}         |
|{}{}{}    {}  {}  {}  {}  {}{}  AND {}{}    {}      {}  {} {} {}     {} SOFTWARE|
|{}        {}  {}    {}{}  {}        {}      {}      {}  {}  {}{}     {}         |
|{}        {}  {}      {}  {}{}{}{}  {}      {}{}{}  {}  {}    {}     {}         |
|                                                                                |
|                            PINE AND FLINT SOFTWARE                             |
|                            12 IMAGINARY LANE                                   |
|                            NOWHERE FALLS  XX 00000                             |
|                                                                                |
|                                                                                |
|                                                                                |
)"),
              testing::rowsLook(f));
  // Each ink is a letter for the map below, then foreground and background: 'v' is 0 on 2, the
  // black on green of the verse, and 'r' is 14 on 4, the banner. In the map, red stops at column
  // 74 in row 14 but runs to column 80 in row 16, where the second plain word ends.
  const std::vector<testing::Ink> inks = {{'w', 15, 0}, {'g', 10, 0}, {'v', 0, 2}, {'r', 14, 4}};
  EXPECT_LOOK(testing::look(R"(
wwwwwwwwwwwwwwwwwggggggggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwggggggggggggggggggggggggggggggggggggggggggggggggwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrwwwwww
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrwwwwwwwww
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrwwwwwwwww
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrwwwwwwwww
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrwwwwwwwwwwwwwwwwwwwwwwwwwwwww
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
)"),
              testing::coloursLook(f, inks));
}

// The lettered name is dots of "{}" only; the two plain words sit in gaps
// of the middle row, with the first word in 1-34 and the second in 37-74.
TEST_F(TitleTest, BannerNameIsMadeOfBracePairs) {
  runToMenu();
  const Frame& f = shotAt(127);
  for (int r = 14; r <= 18; ++r) {
    std::string line = bytesAt(f, r, 1, 80);
    // Blanks out the plain words so that the pair scan sees dots only: index 32 is column 33,
    // where AND fills 33-35, and index 72 is column 73, where SOFTWARE fills 73-80.
    if (r == 16) {
      line.replace(32, 3, "   ");
      line.replace(72, 8, "        ");
    }
    // Each non-blank must open a pair, and the extra step passes over its closing brace: "{}{}" is
    // checked at indexes 0 and 2. A lone brace in column 80 gives a one-character substr, which
    // fails the comparison without reading past the end.
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == ' ') continue;
      ASSERT_EQ(line.substr(i, 2), "{}") << "row " << r << " column " << i + 1;
      ++i;
    }
    // Index 34 is column 35, so this covers columns 35-36. In row 16 the D of AND stood in column
    // 35 and has been blanked above.
    EXPECT_EQ(line.substr(34, 2), "  ") << r;  // between the words
    EXPECT_EQ(line.substr(74), std::string(6, ' ')) << r;
  }
  // The scan would accept blank rows as well; these two pairs pin the name to its first and last
  // columns, 1 and 74.
  EXPECT_EQ(bytesAt(f, 14, 1, 2), "{}");
  EXPECT_EQ(bytesAt(f, 14, 73, 2), "{}");
}

TEST_F(TitleTest, PausesRunTheirFullLengthAndLeaveGreyOnRed) {
  con.clearScreen();
  // Called directly instead of through runProgram, so the frames, the clock and the colours
  // checked below are the title's alone, with no menu after it.
  TitleSequence(con);
  ASSERT_EQ(host.shots.size(), 2u);
  EXPECT_EQ(host.shots[0].at, 0);
  EXPECT_EQ(host.shots[1].at, 127);
  // Screen 1 stands from 0 to 127 and screen 2 from 127 to 309. The second pause ends without a
  // new frame, so its length shows only in the clock.
  EXPECT_EQ(host.now(), 127 + 182);
  // These are the colours in force when the title returns, which whatever prints next inherits
  // unless it sets its own.
  EXPECT_EQ(con.screen().foreground(), 7);
  EXPECT_EQ(con.screen().background(), 4);
  EXPECT_EQ(con.screen().border(), 0);
}

// A key that cuts a pause short stays queued: it does not cut the next pause
// and the main menu reads it as its first key.
TEST_F(TitleTest, KeyThatEndsAPauseIsTheMainMenusFirstKey) {
  // A key at 50 falls in the first pause: screen 2 comes at 50 and still gets its full 182 ticks,
  // so the menu reads the key at 232. A key at 200 falls in the second pause, which would have run
  // to 309, and the menu reads it at once.
  struct {
    Ticks pressedAt;
    Ticks screenTwoAt;
    Ticks menuReadsAt;
  } cases[] = {{50, 50, 50 + 182}, {200, 127, 200}};
  for (auto k : cases) {
    // Each case needs its own host, because the clock and the list of shots start from zero with
    // it.
    RecordingHost h;
    Console c(h);
    TempFileSlot temps;
    CodeFile f(temps, dir.path());
    h.type("a", When::At, k.pressedAt);
    // The one scripted key is used up by the menu, so the program ends in ScriptEnded at its next
    // wait for a key; that is the expected way out.
    try {
      keltun::runProgram(c, f);
    } catch (const HeadlessHost::ScriptEnded&) {
    }
    // Guards the indexes 1 and 2 used below.
    ASSERT_GE(h.shots.size(), 3u);
    EXPECT_EQ(h.shots[1].at, k.screenTwoAt) << k.pressedAt;
    // The tour's first page, straight after the title with no menu wait.
    EXPECT_EQ(h.shots[2].at, k.menuReadsAt) << k.pressedAt;
    // The tour page proves that the menu took the "a" as a choice, not merely that some frame was
    // shown at that tick.
    EXPECT_EQ(bytesAt(h.shots[2].frame, 1, 20, 34), "ASCII CANDIDATES FOR BOX MATERIALS") << k.pressedAt;
  }
}

TEST_F(TitleTest, KeyLeftByTheTitleThatIsNoOptionShowsTheWrongKeyMessage) {
  host.type("x", When::At, 10);
  runToMenu();
  // The key at 10 cuts the first pause, screen 2 keeps its 182 ticks, and the menu answers the key
  // at 192.
  const Frame& menu = shotAt(10 + 182);
  EXPECT_EQ(bytesAt(menu, 17, 23, 34), "  WRONG KEY PRESSED -- TRY AGAIN  ");
}

}  // namespace
}  // namespace keltun
