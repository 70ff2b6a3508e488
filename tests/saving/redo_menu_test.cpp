// The redo menu below the save menu's panel, and the flows through it.

#include <gtest/gtest.h>

#include "saving/Menus.h"
#include "support/Panels.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::Image;

// Puts the save menu on a screen full of shade characters, leaves it with choice 2, and checks
// what RedoMenu adds to that same screen. The tests queue keys on the scripted host, call
// RedoMenu, and mostly compare the final screen or a frame kept at a pause with an image from
// menu(). SetUp has to go through the save menu first, since that image holds both panels and the
// colour checks take rows 4 to 22 as one brown block.
class RedoMenuTest : public testing::ScreenHarness {
 protected:
  // A screen of ▓ in light green, then the save menu answered with 2.
  void SetUp() override {
    con.setColor(10, 0);
    con.clearScreen();
    for (int r = 1; r <= kRows; ++r) {
      con.locate(r, 1);
      con.writeText(repeatChar(kCols, 178));
    }
    host.type("2\r");
    ASSERT_EQ(SaveMenu(con), SaveChoice::Redo);
  }
  static Image menu(std::string_view entry = "") {
    Image img;
    img.fill(std::string(kCols, '\xB2'));
    testing::putSaveMenu(img);
    testing::putRedoMenu(img);
    testing::put(img, 18, 30, std::string(testing::kPickPrompt) + std::string(entry));
    return img;
  }
};

TEST_F(RedoMenuTest, ExtendsThePanelDownwards) {
  host.type("4");
  // No Enter follows the 4, so the menu is still at its prompt when the keys run out, with the
  // entry echoed but not judged.
  untilDry([&] { RedoMenu(con); });
  testing::expectScreen(screen(), menu("4"));
  testing::expectColours(screen(), 4, 25, 22, 53, 0, 6);
  testing::expectColours(screen(), 1, 1, 3, 80, 10, 0);
  testing::expectColours(screen(), 23, 1, 25, 80, 10, 0);
  testing::expectColours(screen(), 4, 1, 22, 24, 10, 0);
  testing::expectColours(screen(), 4, 54, 22, 80, 10, 0);
  EXPECT_EQ(screen().cursorRow, 18);
  EXPECT_EQ(screen().cursorCol, 47);
}

TEST_F(RedoMenuTest, ChoicesStartTheirBuilderAtOnce) {
  const struct {
    std::string_view entry;
    Next next;
  } cases[] = {
      {"1", ScreenId::FullScreenBox},       {"2", ScreenId::LocatedBox},
      {"3", ScreenId::SpecialBoxGallery},   {"4", ScreenId::RollYourOwnMenu},
      {" 3 ", ScreenId::SpecialBoxGallery},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const Ticks start = host.now();
    host.type(c.entry).type("\r");
    EXPECT_EQ(RedoMenu(con), c.next);
    EXPECT_EQ(host.now(), start);
    // Nothing clears the pauses in this test, so this also shows that choice 2 in SetUp made none.
    EXPECT_TRUE(host.paused.empty());
    EXPECT_EQ(con.screen().foreground(), 14);
    EXPECT_EQ(con.screen().background(), 0);
  }
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(saved(), "");
}

TEST_F(RedoMenuTest, WrongNumbersAreShownThenBlankedAndAskedAgain) {
  // Entries are matched as text, not by value: 01 is refused although it equals 1, and the inner
  // blank spoils "1 2", while the outer blanks of " 3 " did no harm above.
  for (std::string_view entry : {"5", "0", "01", "a", "", "1 2"}) {
    SCOPED_TRACE(entry);
    host.clearPauses();
    host.type(entry).type("\r4\r");

    EXPECT_EQ(RedoMenu(con), ScreenId::RollYourOwnMenu);
    ASSERT_EQ(host.paused.size(), 1U);
    Image wrong = menu(entry);
    testing::put(wrong, 19, 28, "WRONG NUMBER; TRY AGAIN");
    testing::expectScreen(host.paused[0], wrong);
    testing::expectColours(host.paused[0], 19, 28, 19, 50, 0, 6);
    testing::expectScreen(screen(), menu("4"));
  }
}

TEST_F(RedoMenuTest, TailOfALongEntryStays) {
  host.type("123456789\r");
  untilDry([&] { RedoMenu(con); });
  Image shown = menu();
  // The entry fills columns 46 to 54. Blanking ends at column 50, like the wrong-number text, so
  // 12345 goes and 6789 stays, its 9 already outside the panel.
  testing::put(shown, 18, 51, "6789");
  testing::expectScreen(screen(), shown);
  testing::expectColours(screen(), 18, 51, 18, 54, 0, 6);
}

TEST_F(RedoMenuTest, EntryWithACommaIsRedoneBelow) {
  host.type("1,2\r2\r");
  EXPECT_EQ(RedoMenu(con), ScreenId::LocatedBox);
  Image shown = menu("1,2");
  testing::put(shown, 20, 1, "Redo from start");
  testing::put(shown, 21, 1, std::string(testing::kPickPrompt) + "2");
  testing::expectScreen(screen(), shown);
  testing::expectColours(screen(), 20, 1, 20, 15, 0, 6);
  testing::expectColours(screen(), 21, 1, 21, 17, 0, 6);
}

}  // namespace
}  // namespace keltun
