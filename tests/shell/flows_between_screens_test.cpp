// Flows that pass through the shell's loop: a builder's save menu and redo
// menu handing over to the next screen, the main menu, the ASCII tour and
// the gallery opening the builders, and what each screen sets up for the
// one that follows (colours, a held-back scan code).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/Harness.h"
#include "support/Panels.h"

namespace keltun {
namespace {

using namespace testing;

constexpr KeyEvent kAltN = KeyEvent::ext(49);

// Screens run through the shell's loop from the first one a test names.
class FlowTest : public Harness {
 protected:
  std::string cells(int r) { return rowBytes(con.frame(), r); }
};
using FullScreenBoxFlow = FlowTest;
using LocatedBoxFlow = FlowTest;
using RollYourOwnMenuFlow = FlowTest;
using RedoFlowTest = FlowTest;
// In the colours the main menu leaves.
class GalleryFlow : public FlowTest {
 protected:
  void SetUp() override { con.setColor(10, 0); }
};
using SaveFlowTest = GalleryFlow;

constexpr std::string_view kFullScreenPrompt = "SELECT ANY ASCII CHARACTER TO PRODUCE A FULL SCREEN BOX    ";

TEST_F(FullScreenBoxFlow, AfterASaveTheMainMenuDrawsInYellowOnBlack) {
  host.type("219\r1\r");
  const std::vector<Next> started = runScreens(ScreenId::FullScreenBox);
  ASSERT_GE(started.size(), 2U);
  EXPECT_EQ(started[1], ScreenId::MainMenu);
  EXPECT_EQ(glyphs(rowBytes(screen(), 4).substr(0, 6)), "╔════╗");
  expectColours(screen(), 1, 1, 2, 80, 14, 0);
  expectColours(screen(), 4, 1, 4, 6, 14, 0);
  EXPECT_EQ(saved().substr(0, 5), "CLS\r\n");
}

TEST_F(FullScreenBoxFlow, RedoStartsAgainInYellowAndLeavesTheFile) {
  writeOld("OLD\r\n");
  host.type("219\r2\r1\r");
  const std::vector<Next> started = runScreens(ScreenId::FullScreenBox);
  EXPECT_EQ(started,
            (std::vector<Next>{ScreenId::FullScreenBox, ScreenId::RedoMenu, ScreenId::FullScreenBox}));
  Image shown = suggestions();
  put(shown, 19, 1, kFullScreenPrompt);
  expectScreen(screen(), shown);
  expectColours(screen(), 1, 1, 25, 80, 14, 0);
  EXPECT_EQ(saved(), "OLD\r\n");
}

TEST_F(FullScreenBoxFlow, BackToTheMainMenuLeavesTheFile) {
  writeOld("OLD\r\n");
  host.type("219\r3\r");
  const std::vector<Next> started = runScreens(ScreenId::FullScreenBox);
  ASSERT_GE(started.size(), 2U);
  EXPECT_EQ(started[1], ScreenId::MainMenu);
  EXPECT_EQ(saved(), "OLD\r\n");
}

TEST_F(LocatedBoxFlow, RedoFromItsSaveMenuStartsTheLocatedBoxInYellow) {
  writeOld("OLD\r\n");
  host.type("40\r219\r5,10\r12\r").type("2\r2\r");
  const std::vector<Next> started = runScreens(ScreenId::LocatedBox);
  EXPECT_EQ(started, (std::vector<Next>{ScreenId::LocatedBox, ScreenId::RedoMenu, ScreenId::LocatedBox}));
  Image shown = suggestions();
  put(shown, 19, 1, "WIDTH  OF LOCATED BOX (10-70)     ? ");
  expectScreen(screen(), shown);
  expectColours(screen(), 1, 1, 25, 80, 14, 0);
  EXPECT_EQ(saved(), "OLD\r\n");
}

TEST_F(RollYourOwnMenuFlow, FromTheMainMenuInLightGreen) {
  host.type("e");
  EXPECT_EQ(run(ScreenId::MainMenu), ScreenId::RollYourOwnMenu);
  EXPECT_EQ(cells(3), cp(rep(80, "╫")));
  EXPECT_EQ(fg(3, 1), 10);
  EXPECT_EQ(fg(7, 33), 10);
  EXPECT_EQ(fg(5, 29), 15);
}

// Alt+N leaves the tour's first page; its scan code, "1", is still held back
// when the menu asks for a key, and chooses the 2-character box at once.
TEST_F(RollYourOwnMenuFlow, ScanCodeLeftByTheAsciiTour) {
  host.press(kAltN).type("mE");
  EXPECT_EQ(run(ScreenId::AsciiTour), Next::rollYourOwn(2));
  EXPECT_NE(row(8).find("FOR  2  C H A R A C T E R S"), std::string::npos);
  EXPECT_EQ(row(12).substr(19, 16), "1ST CHRARACTER  ");
}

TEST_F(RollYourOwnMenuFlow, FromTheRedoMenuInYellow) {
  host.type("65\r66\r").type("2\r4\r");  // a box, then redo, roll your own
  EXPECT_EQ(run(Next::rollYourOwn(2)), ScreenId::RollYourOwnMenu);
  EXPECT_EQ(cells(3), cp(rep(80, "╫")));
  EXPECT_EQ(fg(3, 1), 14);
  EXPECT_EQ(fg(7, 33), 14);
  EXPECT_EQ(fg(5, 29), 15);
  EXPECT_EQ(con.screen().foreground(), 10);
}

TEST_F(RollYourOwnMenuFlow, ChooseDrawSaveAndBackToTheMainMenu) {
  host.type("1").type("243\r242\r").type("1\r");
  EXPECT_EQ(run(ScreenId::RollYourOwnMenu), ScreenId::MainMenu);
  EXPECT_EQ(saved(), basFile({"style$ = CHR$( 243 ) + CHR$( 242 ) ", "FOR roller = 1 TO 40", "PRINT style$;",
                              "NEXT", "FOR side = 1 TO 21", "PRINT style$; SPACE$(76); style$", "NEXT",
                              "FOR low = 1 TO 40", "PRINT style$;", "NEXT"}));
  EXPECT_NE(row(3).find("M E N U  O P T I O N S"), std::string::npos);
}

// The whole road back: design A, redo, special boxes again.
TEST_F(GalleryFlow, RedoChoice3AfterADesignOpensTheGallery) {
  host.type("2\r3\r");
  EXPECT_EQ(run(Next::special('A')), ScreenId::SpecialBoxGallery);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), kGallery[r - 1]) << "row " << r;
  EXPECT_EQ(bg(1, 5), 2);
  EXPECT_EQ(bg(22, 40), 0);
  EXPECT_EQ(fg(23, 10), 10);
}

TEST_F(GalleryFlow, OptionDOfTheMainMenuOpensTheGallery) {
  host.type("d");
  EXPECT_EQ(run(ScreenId::MainMenu), ScreenId::SpecialBoxGallery);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), kGallery[r - 1]) << "row " << r;
}

// The whole road: main menu D, gallery L, save, back at the main menu.
TEST_F(SaveFlowTest, FromTheMainMenuToASavedFile) {
  host.type("dl1\r");
  EXPECT_EQ(run(ScreenId::MainMenu), ScreenId::MainMenu);
  EXPECT_EQ(saved(), readFile(std::filesystem::path(KELTUN_GOLDEN_DIR) / "design-l-saved.bas"));
  EXPECT_EQ(row(5).substr(0, 3), "║");  // the main menu's frame
}

TEST_F(RedoFlowTest, SaveChoiceTwoThenEachRedoChoice) {
  const struct {
    std::string_view typed;
    Next next;
  } cases[] = {
      {"1", ScreenId::FullScreenBox},
      {"2", ScreenId::LocatedBox},
      {"3", ScreenId::SpecialBoxGallery},
      {"4", ScreenId::RollYourOwnMenu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    host.type("219\r2\r").type(c.typed).type("\r");
    const std::vector<Next> started = runScreens(ScreenId::FullScreenBox);
    ASSERT_GE(started.size(), 3U);
    EXPECT_EQ(started[1], ScreenId::RedoMenu);
    EXPECT_EQ(started[2], c.next);
    EXPECT_EQ(saved(), "");
  }
}

}  // namespace
}  // namespace keltun
