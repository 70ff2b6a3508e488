// The located box: its four prompts, the frame drawn with the values as
// typed (odd values included), the panel over it and the saved statements.

#include <gtest/gtest.h>

#include "builders/Builders.h"
#include "support/Panels.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::Image;

struct Values {
  int w, c, t, l, b;
};

// The answers to the four prompts, each with its Enter.
std::string answers(Values v) {
  return std::to_string(v.w) + "\r" + std::to_string(v.c) + "\r" + std::to_string(v.t) + "," +
         std::to_string(v.l) + "\r" + std::to_string(v.b) + "\r";
}

struct Put {
  int row, col;
  std::string bytes;
};

Image imageOf(const std::vector<Put>& puts) {
  Image img = testing::blankImage();
  for (const Put& p : puts) testing::put(img, p.row, p.col, p.bytes);
  return img;
}

constexpr Values kExample{40, 219, 5, 10, 12};

Image exampleBox() {
  Image img = testing::blankImage();
  const std::string edge(40, '\xDB'), side = "\xDB\xDB\xDB" + std::string(34, ' ') + "\xDB\xDB\xDB";
  testing::put(img, 5, 10, edge);
  for (int r = 6; r <= 11; ++r) testing::put(img, r, 10, side);
  testing::put(img, 12, 10, edge);
  return img;
}

class LocatedBoxTest : public testing::ScreenHarness {
 protected:
  // As the main menu leaves them.
  void SetUp() override { con.setColor(10, 0); }

  struct Drawn {
    Frame frame;  // as the pause after drawing showed it
    int bells;
  };
  // A box of `v`, then back to the main menu without saving.
  Drawn draw(Values v) {
    host.clearPauses();
    const int bellsBefore = host.bells();
    host.type(answers(v) + "3\r");
    EXPECT_EQ(LocatedBox(con, file), ScreenId::MainMenu);
    con.setColor(10, 0);
    if (host.paused.size() != 2U) ADD_FAILURE() << host.paused.size() << " pauses, not 2";
    return {host.paused.empty() ? Frame{} : host.paused[0], host.bells() - bellsBefore};
  }
};

TEST_F(LocatedBoxTest, FourPromptsWithQuestionMarks) {
  host.type("40\r219\r5,10\r");
  untilDry([&] { LocatedBox(con, file); });
  Image shown = testing::suggestions();
  testing::put(shown, 19, 1, "WIDTH  OF LOCATED BOX (10-70)     ? 40");
  testing::put(shown, 20, 1, "ASCII NUMBER FOR BORDER (1-254)   ? 219");
  testing::put(shown, 21, 1, "ROW OF BOX (1-22), COLUMN         ? 5,10");
  testing::put(shown, 22, 1, "DEPTH IN ROWS  (3-22)             ? ");
  testing::expectScreen(screen(), shown);
  testing::expectColours(screen(), 1, 1, 25, 80, 10, 0);
}

TEST_F(LocatedBoxTest, ExampleBoxThenPanelThenTheSavedFile) {
  writeOld("OLD\r\n");
  host.type(answers(kExample) + "1\r");
  EXPECT_EQ(LocatedBox(con, file), ScreenId::MainMenu);

  ASSERT_EQ(host.paused.size(), 2U);
  testing::expectScreen(host.paused[0], exampleBox());
  testing::expectColours(host.paused[0], 1, 1, 25, 80, 10, 0);
  EXPECT_FALSE(host.paused[0].cursorVisible);

  Image withPanel = exampleBox();
  testing::putSaveMenu(withPanel);
  testing::put(withPanel, 12, 30, std::string(testing::kPickPrompt) + "1");
  testing::put(withPanel, 13, 30, "... SAVING BOX");
  testing::expectScreen(host.paused[1], withPanel);
  testing::expectColours(host.paused[1], 4, 25, 16, 53, 0, 6);
  testing::expectColours(host.paused[1], 5, 10, 12, 24, 10, 0);

  // Seven seconds of box, two of the saving message, then straight on.
  EXPECT_EQ(host.now(), 127 + 36);
  EXPECT_EQ(saved(),
            "CLS\r\n"
            "LOCATE 5 , 10 : PRINT STRING$( 40 , 219 )\r\n"
            "FOR I% =  5  + 1 TO 12  - 1\r\n"
            "LOCATE I%, 10 : PRINT STRING$(3, 219 ); SPACE$( 34 ); STRING$(3, 219 )\r\n"
            "NEXT\r\n"
            "LOCATE 12 ,  10 : PRINT STRING$( 40 ,  219 )\r\n");
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(con.screen().foreground(), 14);
  EXPECT_EQ(con.screen().background(), 0);
}

TEST_F(LocatedBoxTest, ValuesAreUsedAsTyped) {
  const std::string e8(8, '#'), s8 = "###  ###", e70(70, '#');
  const struct {
    const char* name;
    Values v;
    std::vector<Put> shown;
    int bells = 0;
  } cases[] = {
      {"B = T + 1: no side rows", {8, 35, 3, 5, 4}, {{3, 5, e8}, {4, 5, e8}}},
      {"B = T: bottom over top", {8, 35, 3, 5, 3}, {{3, 5, e8}}},
      {"B < T: bottom above top", {8, 35, 5, 5, 2}, {{5, 5, e8}, {2, 5, e8}}},
      {"T = 1, B = 3", {8, 35, 1, 5, 3}, {{1, 5, e8}, {2, 5, s8}, {3, 5, e8}}},
      {"W = 6: walls touch", {6, 35, 3, 5, 5}, {{3, 5, "######"}, {4, 5, "######"}, {5, 5, "######"}}},
      {"W = 7: one blank", {7, 35, 3, 5, 5}, {{3, 5, "#######"}, {4, 5, "### ###"}, {5, 5, "#######"}}},
      {"W = 4: left walls only",
       {4, 35, 3, 5, 6},
       {{3, 5, "####"}, {4, 5, "###"}, {5, 5, "###"}, {6, 5, "####"}}},
      {"W = 0: edges are bare line ends", {0, 35, 3, 5, 5}, {{4, 5, "###"}}},
      {"W = -1: no edges", {-1, 35, 3, 5, 5}, {{4, 5, "###"}}},
      {"L = 20, W = 70: edges and blanks wrap",
       {70, 35, 3, 20, 5},
       {{4, 1, e70}, {5, 65, "###"}, {6, 1, e70}}},
      {"B = 24 scrolls once",
       {8, 35, 20, 5, 24},
       {{19, 5, e8}, {20, 5, s8}, {21, 5, s8}, {22, 5, s8}, {23, 5, e8}}},
      {"T = 1, B = 24: the top edge scrolls off",
       {8, 35, 1, 5, 24},
       [&] {
         std::vector<Put> p;
         for (int r = 1; r <= 22; ++r) p.push_back({r, 5, s8});
         p.push_back({23, 5, e8});
         return p;
       }()},
      {"B = 25 scrolls twice, the bottom edge stays",
       {8, 35, 20, 5, 25},
       {{18, 5, e8}, {19, 5, s8}, {20, 5, s8}, {21, 5, s8}, {22, 5, s8}, {25, 5, e8}}},
      {"L = 0: no locate moves the cursor", {8, 35, 3, 0, 5}, {{1, 1, e8}, {2, 1, s8}, {3, 1, e8}}},
      {"C = 300 draws commas",
       {8, 300, 3, 5, 5},
       {{3, 5, ",,,,,,,,"}, {4, 5, ",,,  ,,,"}, {5, 5, ",,,,,,,,"}}},
      {"C = -1 draws code 255",
       {8, -1, 3, 5, 5},
       {{3, 5, std::string(8, '\xFF')},
        {4, 5, "\xFF\xFF\xFF  \xFF\xFF\xFF"},
        {5, 5, std::string(8, '\xFF')}}},
      {"C = 255", {8, 255, 3, 5, 4}, {{3, 5, std::string(8, '\xFF')}, {4, 5, std::string(8, '\xFF')}}},
      {"C = 0 draws code 0", {8, 0, 3, 5, 4}, {{3, 5, std::string(8, '\0')}, {4, 5, std::string(8, '\0')}}},
      {"C = 12 clears everything it draws", {8, 12, 3, 5, 5}, {}},
      {"C = 7 rings instead of drawing", {8, 7, 3, 5, 5}, {}, 8 + 6 + 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(c.v);
    testing::expectScreen(d.frame, imageOf(c.shown));
    testing::expectColours(d.frame, 1, 1, 25, 80, 10, 0);
    EXPECT_EQ(d.bells, c.bells);
  }
  EXPECT_EQ(saved(), "");
}

// One rule a case, with the cells and the cursor it leaves. Codes that act
// instead of showing leave a blank screen, and the cursor shows what they did.
TEST_F(LocatedBoxTest, TheRulesAtTheEdges) {
  const std::string a10(10, 'A'), side = "AAA    AAA";
  const struct {
    const char* name;
    Values v;
    std::vector<Put> shown;
    int cursorRow, cursorCol;
    int bells = 0;
  } cases[] = {
      {"L = 80: a 10-character edge does not fit and starts the next row",
       {10, 65, 5, 80, 7},
       {{6, 1, a10}, {7, 1, side}, {8, 1, a10}},
       9,
       1},
      {"L = 80: a 1-character edge fits in column 80", {1, 65, 5, 80, 5}, {{5, 80, "A"}}, 6, 1},
      {"T < 1: the refused rows draw where the cursor stands",
       {10, 65, -3, 5, 4},
       {{1, 1, "AAAAAAA    AAA"},
        {2, 1, "AAA AAA    AAA"},
        {3, 1, "AAA AAA    AAA"},
        {4, 1, "AAA AAAAAAAAAA"}},
       5,
       1},
      {"code 7 rings once a character and leaves no mark", {10, 7, 5, 5, 8}, {}, 9, 1, 10 + 2 * 6 + 10},
      // No edges (W < 0) and no bottom row (B = 26): the cursor stays where
      // the last wall's three tabs left it, at the stop after column 17.
      {"code 9 moves to the next tab stop", {-1, 9, 5, 5, 26}, {}, 25, 25},
      {"code 10 breaks the line", {3, 10, 5, 5, 5}, {}, 9, 1},
      {"code 12 clears the screen and homes the cursor", {10, 12, 5, 5, 8}, {}, 2, 1},
      {"code 13 breaks the line", {3, 13, 5, 5, 5}, {}, 9, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(c.v);
    testing::expectScreen(d.frame, imageOf(c.shown));
    EXPECT_EQ(d.frame.cursorRow, c.cursorRow);
    EXPECT_EQ(d.frame.cursorCol, c.cursorCol);
    EXPECT_EQ(d.bells, c.bells);
  }
}

TEST_F(LocatedBoxTest, SavedLinesKeepTheValuesAsTyped) {
  const struct {
    Values v;
    std::initializer_list<std::string_view> lines;
  } cases[] = {
      {{4, 35, 3, 5, 6},
       {"LOCATE 3 , 5 : PRINT STRING$( 4 , 35 )", "FOR I% =  3  + 1 TO 6  - 1",
        "LOCATE I%, 5 : PRINT STRING$(3, 35 ); SPACE$(-2 ); STRING$(3, 35 )", "NEXT",
        "LOCATE 6 ,  5 : PRINT STRING$( 4 ,  35 )"}},
      {{0, -1, -3, 0, -5},
       {"LOCATE-3 , 0 : PRINT STRING$( 0 ,-1 )", "FOR I% = -3  + 1 TO-5  - 1",
        "LOCATE I%, 0 : PRINT STRING$(3,-1 ); SPACE$(-6 ); STRING$(3,-1 )", "NEXT",
        "LOCATE-5 ,  0 : PRINT STRING$( 0 , -1 )"}},
      {{70, 300, 3, 20, 25},
       {"LOCATE 3 , 20 : PRINT STRING$( 70 , 300 )", "FOR I% =  3  + 1 TO 25  - 1",
        "LOCATE I%, 20 : PRINT STRING$(3, 300 ); SPACE$( 64 ); STRING$(3, 300 )", "NEXT",
        "LOCATE 25 ,  20 : PRINT STRING$( 70 ,  300 )"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(answers(c.v));
    host.type(answers(c.v) + "1\r");
    EXPECT_EQ(LocatedBox(con, file), ScreenId::MainMenu);
    EXPECT_EQ(saved(), testing::basFile(c.lines));
  }
}

TEST_F(LocatedBoxTest, APlaceWithOneValueIsAskedAgain) {
  host.type("40\r219\r5\r5,10\r12\r3\r");
  EXPECT_EQ(LocatedBox(con, file), ScreenId::MainMenu);
  ASSERT_FALSE(host.paused.empty());
  testing::expectScreen(host.paused[0], exampleBox());
}

}  // namespace
}  // namespace keltun
