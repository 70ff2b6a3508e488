// The save menu over a drawn box: its panel, the three choices, wrong
// numbers and what happens to TESTBOX.BAS.

#include <gtest/gtest.h>

#include "saving/Menus.h"
#include "support/Panels.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::Image;
using When = HeadlessHost::When;

// Runs SaveMenu over a full backdrop with a known old file on disk, and checks the returned
// choice, the message shown, the time taken and the file afterwards. Keys are queued before the
// call. Frames kept at each pause show messages as the user sees them, while the final screen
// shows what is left behind. The old text acts as a marker: SaveMenu only reports a choice, so in
// these tests the file must still hold that text even after the choice to save.
constexpr std::string_view kOld = "OLD FILE\r\n";

class SaveMenuTest : public testing::ScreenHarness {
 protected:
  // A screen full of ▓ in light green on black, as a builder leaves it.
  void SetUp() override {
    con.setColor(10, 0);
    con.clearScreen();
    for (int r = 1; r <= kRows; ++r) {
      con.locate(r, 1);
      con.writeText(repeatChar(kCols, 178));
    }
    writeOld(kOld);
  }
  static Image backdrop() {
    Image img;
    img.fill(std::string(kCols, '\xB2'));
    return img;
  }
  // The backdrop with the panel and the prompt on row 12.
  static Image menu(std::string_view entry = "") {
    Image img = backdrop();
    testing::putSaveMenu(img);
    testing::put(img, 12, 30, std::string(testing::kPickPrompt) + std::string(entry));
    return img;
  }
  // The colours outside the panel stay as the builder drew them.
  void expectBackdropColoursKept(const Frame& f) {
    // These four blocks frame the panel, which covers rows 4 to 16 and columns 25 to 53, so a
    // colour spilling over any side is caught.
    testing::expectColours(f, 1, 1, 3, 80, 10, 0);
    testing::expectColours(f, 17, 1, 25, 80, 10, 0);
    testing::expectColours(f, 4, 1, 16, 24, 10, 0);
    testing::expectColours(f, 4, 54, 16, 80, 10, 0);
  }
};

TEST_F(SaveMenuTest, PanelOverTheBoxEchoesBlackOnBrown) {
  host.type("7");
  untilDry([&] { SaveMenu(con); });
  testing::expectScreen(screen(), menu("7"));
  testing::expectColours(screen(), 4, 25, 16, 53, 0, 6);
  expectBackdropColoursKept(screen());
  EXPECT_TRUE(screen().cursorVisible);
  EXPECT_EQ(screen().cursorRow, 12);
  // The prompt is 16 characters wide from column 30, so the entry begins at 46 and one character
  // puts the cursor at 47.
  EXPECT_EQ(screen().cursorCol, 47);
  EXPECT_EQ(screen().border, 0);
}

TEST_F(SaveMenuTest, ChoiceOneSaysSoAndLeavesTheFileToTheBuilder) {
  for (std::string_view entry : {"1", "  1  "}) {
    SCOPED_TRACE(entry);
    host.clearPauses();
    const Ticks start = host.now();
    std::string duringPause;
    // Reads the file while the message is up, so a write made before or during the pause would
    // show here and not just at the end.
    host.onPause = [&] { duringPause = saved(); };
    host.type(entry).type("\r");

    EXPECT_EQ(SaveMenu(con), SaveChoice::Save);
    ASSERT_EQ(host.paused.size(), 1U);
    Image shown = menu(entry);
    testing::put(shown, 13, 30, "... SAVING BOX");
    testing::expectScreen(host.paused[0], shown);
    testing::expectColours(host.paused[0], 13, 30, 13, 43, 0, 6);
    EXPECT_EQ(duringPause, kOld);
    // A full pause is 36 ticks, two seconds at 18 ticks each. It is measured from start because
    // the second round begins with the clock already advanced.
    EXPECT_EQ(host.now() - start, 36);
    EXPECT_EQ(con.screen().foreground(), 14);
    EXPECT_EQ(con.screen().background(), 0);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(saved(), kOld);
  }
}

TEST_F(SaveMenuTest, KeyDuringTheSavingMessageEndsItAndStaysQueued) {
  host.type("1\r").type("x", When::After, 10);
  EXPECT_EQ(SaveMenu(con), SaveChoice::Save);
  // The key comes at tick 10 and cuts the 36-tick pause short. The pause must not consume it,
  // since the next reader still has to get the x.
  EXPECT_EQ(host.now(), 10);
  EXPECT_EQ(con.pollKey(), "x");
}

TEST_F(SaveMenuTest, ChoiceTwoGoesToRedoAtOnceAndLeavesTheFile) {
  host.type("2\r");
  EXPECT_EQ(SaveMenu(con), SaveChoice::Redo);
  EXPECT_TRUE(host.paused.empty());
  EXPECT_EQ(host.now(), 0);
  testing::expectScreen(screen(), menu("2"));
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(saved(), kOld);
  EXPECT_EQ(con.screen().foreground(), 14);
}

TEST_F(SaveMenuTest, ChoiceThreeSaysSoAndLeavesTheFile) {
  host.type("3\r");
  EXPECT_EQ(SaveMenu(con), SaveChoice::Back);
  ASSERT_EQ(host.paused.size(), 1U);
  Image shown = menu("3");
  testing::put(shown, 13, 29, "... BACK TO VORPA MENU");
  testing::expectScreen(host.paused[0], shown);
  testing::expectColours(host.paused[0], 13, 29, 13, 50, 0, 6);
  EXPECT_EQ(host.now(), 36);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(saved(), kOld);
  EXPECT_EQ(con.screen().foreground(), 14);
  EXPECT_EQ(con.screen().background(), 0);
}

TEST_F(SaveMenuTest, WrongNumbersAreShownThenBlankedAndAskedAgain) {
  // Only the exact texts 1, 2 and 3 count, so 01 and 1.0 fail despite their value. Quotes keep the
  // blank in " 1", which would be dropped from an unquoted entry.
  for (std::string_view entry : {"01", "1.0", "one", "1 2", "", "4", "0", "\" 1\""}) {
    SCOPED_TRACE(entry);
    host.clearPauses();
    host.type(entry).type("\r3\r");

    EXPECT_EQ(SaveMenu(con), SaveChoice::Back);
    // One pause belongs to the wrong number and the second to the message for choice 3.
    ASSERT_EQ(host.paused.size(), 2U);
    Image wrong = menu(entry);
    testing::put(wrong, 13, 28, "WRONG NUMBER; TRY AGAIN");
    testing::expectScreen(host.paused[0], wrong);
    testing::expectColours(host.paused[0], 13, 28, 13, 50, 0, 6);
    // The second prompt stands on a clean brown row.
    Image again = menu("3");
    // This message starts at column 29, one to the right of the wrong-number text, so a W left at
    // column 28 would show if the row were not blanked first.
    testing::put(again, 13, 29, "... BACK TO VORPA MENU");
    testing::expectScreen(host.paused[1], again);
    EXPECT_EQ(saved(), kOld);
  }
}

TEST_F(SaveMenuTest, TailOfALongEntryStaysOverTheWall) {
  host.type("1234567890\r");
  untilDry([&] { SaveMenu(con); });
  Image shown = menu();
  // Of the ten digits in columns 46 to 55, blanking up to column 50 removes 12345. The rest runs
  // over the panel's edge at 53 and keeps the panel's colours there.
  testing::put(shown, 12, 51, "67890");
  testing::expectScreen(screen(), shown);
  testing::expectColours(screen(), 12, 51, 12, 55, 0, 6);
  testing::expectColours(screen(), 12, 56, 12, 80, 10, 0);
}

TEST_F(SaveMenuTest, EntryWithACommaIsRedoneBelowInBlackOnBrown) {
  host.type("1,2\r3\r");
  EXPECT_EQ(SaveMenu(con), SaveChoice::Back);
  // The comma is turned down by the input step itself, before the menu judges the entry, so there
  // is no wrong-number pause; the single one belongs to choice 3.
  ASSERT_EQ(host.paused.size(), 1U);
  Image shown = menu("1,2");
  // The message keeps its fixed place on row 13 although the repeated prompt was answered on row
  // 15.
  testing::put(shown, 13, 29, "... BACK TO VORPA MENU");
  testing::put(shown, 14, 1, "Redo from start");
  testing::put(shown, 15, 1, std::string(testing::kPickPrompt) + "3");
  testing::expectScreen(host.paused[0], shown);
  testing::expectColours(host.paused[0], 14, 1, 14, 15, 0, 6);
  testing::expectColours(host.paused[0], 15, 1, 15, 17, 0, 6);
  EXPECT_EQ(saved(), kOld);
}

}  // namespace
}  // namespace keltun
