// The character close-up over the tour's second page: its two frames, the
// result line for good and bad codes, and what the error trap does with them.

#include <gtest/gtest.h>

#include <string>

#include "browse/Browse.h"
#include "console/Error.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::bytesAt;
using testing::cp;
using testing::RecordingHost;
using testing::rep;
using testing::ScreenHarness;

class ZoomTest : public ScreenHarness {
 protected:
  void SetUp() override { con.setColor(10, 0); }  // as the main menu leaves them
  // Past the first page, then the keys given; the tour's result, or End when
  // the script ran dry in its key loop.
  Next tour(std::string_view keys) {
    host.type("x").type(keys);
    try {
      return AsciiTour(con, file);
    } catch (const HeadlessHost::ScriptEnded&) {
      return ScreenId::End;
    }
  }
  const Frame& f() { return con.frame(); }
  int fgAt(int r, int c) { return fg(r, c); }
};

TEST_F(ZoomTest, FramesPromptAndResultOf219) {
  EXPECT_EQ(tour("z219\r"), ScreenId::End);
  EXPECT_EQ(bytesAt(f(), 6, 20, 22), cp("  ╔" + rep(18, "═") + "╗"));
  EXPECT_EQ(bytesAt(f(), 7, 8, 46),
            cp("  ╔" + rep(9, "═") + "╔═╝" + rep(18, " ") + "╚═╗" + rep(9, "═") + "╗"));
  EXPECT_EQ(bytesAt(f(), 8, 8, 48), cp("╔═╝" + rep(9, " ") + "║" + rep(3, " ") + " 219  = █  █  █" +
                                       rep(4, " ") + "║" + rep(9, " ") + "╚═╗"));
  EXPECT_EQ(bytesAt(f(), 9, 8, 48), cp("║ PICK ASCII║" + rep(22, " ") + "║LOOK? 219  ║"));
  EXPECT_EQ(bytesAt(f(), 10, 8, 48),
            cp("╚═╗" + rep(9, " ") + "║    M or m for menu   ║" + rep(9, " ") + "╔═╝"));
  EXPECT_EQ(bytesAt(f(), 11, 8, 46),
            cp("  ╚" + rep(9, "═") + "╚═╗" + rep(18, " ") + "╔═╝" + rep(9, "═") + "╝"));
  EXPECT_EQ(bytesAt(f(), 12, 20, 22), cp("  ╚" + rep(18, "═") + "╝"));

  // The tour left bright white; only the reminder is yellow, and the close-up
  // leaves light green on black.
  EXPECT_EQ(fgAt(7, 10), 15);
  EXPECT_EQ(fgAt(8, 24), 15);
  EXPECT_EQ(fgAt(12, 22), 15);
  EXPECT_EQ(fgAt(10, 25), 14);
  EXPECT_EQ(bg(10, 25), 0);
  EXPECT_EQ(con.screen().foreground(), 10);
  EXPECT_EQ(con.screen().background(), 0);
  EXPECT_EQ(con.screen().border(), 0);
}

// Row 8 from column 24: the number text, " = ", then a copy of the character
// at columns 32, 35 and 38 (for a three-character number text).
TEST_F(ZoomTest, ResultLineForEachAnswer) {
  struct {
    const char* typed;
    std::string shown;
    int bells;
  } cases[] = {
      {"219", cp(" 219  = █  █  █"), 0},
      {"65", " 65  = A  A  A", 0},
      {"65.5", " 65.5  = B  B  B", 0},  // 65.5 and 66.5 both round to the even 66
      {"66.5", " 66.5  = B  B  B", 0},
      {"", std::string(" 0  = \0  \0  \0", 13), 0},
      {"abc\r65", " 65  = A  A  A", 0},  // a rejected answer is asked again
      {"7", " 7  =     ", 3},            // the bell, three times, and no mark
      // Outside 0-255 the character fails after " = " and the rest is skipped.
      {"300", " 300  =      ", 0},
      {"-1", "-1  =        ", 0},
      {"255.6", " 255.6  =         ", 0},
  };
  for (const auto& k : cases) {
    RecordingHost h;
    Console c(h);
    c.setColor(10, 0);
    h.type("xz").type(k.typed).type("\r");
    try {
      AsciiTour(c, file);
    } catch (const HeadlessHost::ScriptEnded&) {
    }
    EXPECT_EQ(bytesAt(c.frame(), 8, 24, static_cast<int>(k.shown.size())), k.shown) << k.typed;
    EXPECT_EQ(h.bells(), k.bells) << k.typed;
    // The reminder follows whatever the result line did.
    EXPECT_EQ(bytesAt(c.frame(), 10, 25, 15), "M or m for menu") << k.typed;
  }
}

TEST_F(ZoomTest, IllegalCodeIsSkippedAndTheTourStillTakesM) {
  EXPECT_EQ(tour("z300\rm"), ScreenId::MainMenu);
  EXPECT_EQ(bytesAt(f(), 8, 24, 8), " 300  = ");
}

TEST_F(ZoomTest, CodeBeyondTheIntegersRaisesOverflowPastTheTrap) {
  for (const char* typed : {"99999", "-40000"}) {
    RecordingHost h;
    Console c(h);
    h.type("xz").type(typed).type("\r");
    try {
      AsciiTour(c, file);
      ADD_FAILURE() << typed << " returned";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code(), err::Overflow) << typed;
    }
    const std::string shown = std::string(typed[0] == '-' ? "" : " ") + typed + "  = ";
    EXPECT_EQ(bytesAt(c.frame(), 8, 24, static_cast<int>(shown.size()) + 1), shown + " ") << typed;
    EXPECT_EQ(bytesAt(c.frame(), 10, 25, 4), "    ") << "no reminder after " << typed;
  }
}

TEST_F(ZoomTest, SecondCloseUpIsDrawnInLightGreen) {
  EXPECT_EQ(tour("z65\rZ66\r"), ScreenId::End);
  EXPECT_EQ(bytesAt(f(), 8, 24, 14), " 66  = B  B  B");
  EXPECT_EQ(bytesAt(f(), 9, 50, 2), "66");
  for (auto [r, c] : {std::pair{7, 10}, {9, 8}, {9, 12}, {6, 22}, {8, 24}, {11, 53}, {12, 41}})
    EXPECT_EQ(fgAt(r, c), 10) << r << "," << c;
  EXPECT_EQ(fgAt(10, 25), 14);
}

TEST_F(ZoomTest, TourGoesOnAfterACloseUp) { EXPECT_EQ(tour("z65\rxM"), ScreenId::MainMenu); }

}  // namespace
}  // namespace keltun
