// The full-screen box: the border suggestions and prompt, the frame of one
// character, the save menu over it and the five saved statements.

#include <gtest/gtest.h>

#include "builders/BorderSuggestions.h"
#include "builders/Builders.h"
#include "support/Panels.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::Image;

constexpr std::string_view kPrompt = "SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX    ";

// The frame of code `ch` (one byte) over the whole screen.
Image frameOf(char ch) {
  Image img = testing::blankImage();
  const std::string band(kCols, ch), side = std::string(6, ch) + std::string(68, ' ') + std::string(6, ch);
  for (int r : {1, 2, 22, 23}) testing::put(img, r, 1, band);
  for (int r = 3; r <= 21; ++r) testing::put(img, r, 1, side);
  return img;
}

class FullScreenBoxTest : public testing::ScreenHarness {
 protected:
  // As the main menu leaves them.
  void SetUp() override { con.setColor(10, 0); }
};

TEST_F(FullScreenBoxTest, SuggestionsLeaveTheCursorForThePrompt) {
  BorderSuggestions(con);
  testing::expectScreen(screen(), testing::suggestions());
  EXPECT_EQ(con.screen().row(), 19);
  EXPECT_EQ(con.screen().column(), 1);
  EXPECT_EQ(con.screen().foreground(), 10);
  EXPECT_EQ(con.screen().background(), 0);
  EXPECT_EQ(host.bells(), 0);
}

TEST_F(FullScreenBoxTest, AsksForTheCodeWithoutAQuestionMark) {
  host.type("21");
  untilDry([&] { FullScreenBox(con, file); });
  Image shown = testing::suggestions();
  testing::put(shown, 19, 1, std::string(kPrompt) + "21");
  testing::expectScreen(screen(), shown);
  testing::expectColours(screen(), 1, 1, 25, 80, 10, 0);
}

TEST_F(FullScreenBoxTest, SolidBlocksThenThePanelThenTheSavedStatements) {
  host.type("219\r");
  untilDry([&] { FullScreenBox(con, file); });
  Image shown = frameOf('\xDB');
  testing::putSaveMenu(shown);
  testing::put(shown, 12, 30, testing::kPickPrompt);
  testing::expectScreen(screen(), shown);
  testing::expectColours(screen(), 1, 1, 3, 80, 10, 0);
  testing::expectColours(screen(), 17, 1, 25, 80, 10, 0);
  testing::expectColours(screen(), 4, 1, 16, 24, 10, 0);
  testing::expectColours(screen(), 4, 54, 16, 80, 10, 0);
  testing::expectColours(screen(), 4, 25, 16, 53, 0, 6);

  host.type("219\r1\r");
  EXPECT_EQ(FullScreenBox(con, file), ScreenId::MainMenu);
  EXPECT_EQ(saved(), testing::basFile({"PRINT STRING$(160, 219 )", "FOR I% = 3 TO 21",
                                       "PRINT STRING$(6, 219 ); SPACE$(68); STRING$(6, 219 )", "NEXT",
                                       "PRINT STRING$(160, 219 )"}));
  EXPECT_FALSE(file.isOpen());
  // The main menu then draws in the save menu's colours.
  EXPECT_EQ(con.screen().foreground(), 14);
  EXPECT_EQ(con.screen().background(), 0);
}

// The saving message and its pause come first; only then does the save
// start, so the file stands as it was for the whole pause.
TEST_F(FullScreenBoxTest, FileIsOpenedAfterTheSavingMessagesPause) {
  writeOld("OLD FILE\r\n");
  std::vector<std::string> duringPauses;
  std::vector<bool> openDuringPauses;
  host.onPause = [&] {
    duringPauses.push_back(saved());
    openDuringPauses.push_back(file.isOpen());
  };
  host.type("219\r1\r");
  EXPECT_EQ(FullScreenBox(con, file), ScreenId::MainMenu);
  ASSERT_EQ(host.paused.size(), 1U);
  EXPECT_EQ(testing::rowBytes(host.paused[0], 13).substr(29, 14), "... SAVING BOX");
  EXPECT_EQ(duringPauses, std::vector<std::string>{"OLD FILE\r\n"});
  EXPECT_EQ(openDuringPauses, std::vector<bool>{false});
  EXPECT_EQ(saved().substr(0, 31), "CLS\r\nPRINT STRING$(160, 219 )\r\n");
}

TEST_F(FullScreenBoxTest, CodesDrawTheirLowByteAndSaveAsTyped) {
  const struct {
    std::string_view typed;
    char drawn;
    std::string_view number;
  } cases[] = {
      // clang-format off
      {"300", ',', " 300 "},
      {"-1", '\xFF', "-1 "},
      {"0", '\0', " 0 "},
      {"", '\0', " 0 "},
      {"-32768", '\0', "-32768 "},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    host.clearPauses();
    const Ticks start = host.now();
    host.type(c.typed).type("\r1\r");
    EXPECT_EQ(FullScreenBox(con, file), ScreenId::MainMenu);

    ASSERT_EQ(host.paused.size(), 1U);
    Image shown = frameOf(c.drawn);
    testing::putSaveMenu(shown);
    testing::put(shown, 12, 30, std::string(testing::kPickPrompt) + "1");
    testing::put(shown, 13, 30, "... SAVING BOX");
    testing::expectScreen(host.paused[0], shown);
    // Only the saving message waits; the main menu follows at once.
    EXPECT_EQ(host.now() - start, 36);

    const std::string n(c.number);
    EXPECT_EQ(saved(), "CLS\r\nPRINT STRING$(160," + n + ")\r\nFOR I% = 3 TO 21\r\nPRINT STRING$(6," + n +
                           "); SPACE$(68); STRING$(6," + n + ")\r\nNEXT\r\nPRINT STRING$(160," + n + ")\r\n");
  }
}

TEST_F(FullScreenBoxTest, BellCodeRingsAtEveryCharacterAndDrawsNothing) {
  host.type("7\r3\r");
  EXPECT_EQ(FullScreenBox(con, file), ScreenId::MainMenu);
  EXPECT_EQ(host.bells(), 160 + 19 * 12 + 160);
  Image shown = testing::blankImage();
  testing::putSaveMenu(shown);
  testing::put(shown, 12, 30, std::string(testing::kPickPrompt) + "3");
  testing::put(shown, 13, 29, "... BACK TO VORPA MENU");
  testing::expectScreen(screen(), shown);
  EXPECT_EQ(saved(), "");
}

}  // namespace
}  // namespace keltun
