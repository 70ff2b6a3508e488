// The ASCII tour: the two grid pages, the key that leaves the first and the
// keys the second reacts to.

#include <gtest/gtest.h>

#include <string>

#include "browse/Browse.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::bgOf;
using testing::bytesAt;
using testing::cp;
using testing::fgOf;
using testing::RecordingHost;
using testing::rowText;
using testing::ScreenHarness;
using When = HeadlessHost::When;

class TourTest : public ScreenHarness {
 protected:
  void SetUp() override { con.setColor(10, 0); }  // as the main menu leaves them
  // The tour until the script runs dry; the first page is the first shot.
  Next tour() {
    try {
      return AsciiTour(con, file);
    } catch (const HeadlessHost::ScriptEnded&) {
      con.flush();
      return ScreenId::End;
    }
  }
  const Frame& firstPage() { return host.shots.at(0).frame; }
  const Frame& now() { return con.frame(); }
};

TEST_F(TourTest, SampleCellsOfBothPages) {
  host.type("x");
  EXPECT_EQ(tour(), ScreenId::End);
  struct {
    int page, row, col;
    std::string text;
  } cells[] = {
      {1, 3, 5, " 32 "},     {1, 4, 5, "   "},       {1, 9, 9, " 65 "},  {1, 10, 9, " A "},
      {1, 18, 65, "127"},    {1, 19, 66, cp("⌂")},   {2, 2, 4, " 128 "}, {2, 3, 4, cp(" Ç ")},
      {2, 17, 49, "219"},    {2, 18, 48, cp(" █ ")}, {2, 23, 65, "255"}, {2, 24, 64, " \xFF "},
      {1, 3, 4, "  32  33"},
  };
  for (const auto& c : cells) {
    const Frame& f = c.page == 1 ? firstPage() : now();
    EXPECT_EQ(bytesAt(f, c.row, c.col, static_cast<int>(c.text.size())), c.text)
        << "page " << c.page << " row " << c.row << " column " << c.col;
  }
}

// Black on grey exactly over the fields; nothing scrolls; row 25 stays blank.
TEST_F(TourTest, GreyBandsTitlesAndNoScroll) {
  host.type("x");
  tour();
  struct {
    const Frame& f;
    int firstRow, lastRow, bandEnd;
  } pages[] = {{firstPage(), 3, 19, 71}, {now(), 2, 24, 69}};
  for (const auto& p : pages) {
    for (int r = p.firstRow; r <= p.lastRow; ++r) {
      const bool band = (r - p.firstRow) % 3 != 2;
      EXPECT_EQ(bgOf(p.f, r, 3), 0) << r;
      EXPECT_EQ(bgOf(p.f, r, 4), band ? 7 : 0) << r;
      if (band) {
        EXPECT_EQ(fgOf(p.f, r, 4), 0) << r;
      }
      EXPECT_EQ(bgOf(p.f, r, p.bandEnd), band ? 7 : 0) << r;
      EXPECT_EQ(bgOf(p.f, r, p.bandEnd + 1), 0) << r;
    }
    EXPECT_EQ(rowText(p.f, 25), std::string(80, ' '));
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(bgOf(p.f, 25, c), 0) << c;
  }
  EXPECT_EQ(bytesAt(firstPage(), 1, 20, 37), "ASCII CANDIDATES FOR BOX MATERIALS   ");
  EXPECT_EQ(bytesAt(firstPage(), 21, 25, 33), "PRESS ANY KEY FOR NEXT SCREEN    ");
  EXPECT_EQ(fgOf(firstPage(), 21, 25), 10);
  EXPECT_EQ(bytesAt(now(), 1, 16, 47), "M or m for VORPA menu; Z or z for Zoom feature ");
  EXPECT_EQ(fgOf(now(), 1, 16), 15);
  EXPECT_EQ(con.screen().foreground(), 15);
}

TEST_F(TourTest, AnyKeyWithACodeLeavesTheFirstPage) {
  struct {
    const char* name;
    KeyEvent key;
    bool leaves;
  } cases[] = {
      {"letter", KeyEvent::ch('q'), true},      {"Enter", KeyEvent::ch(13), true},
      {"F1", KeyEvent::ext(59), true},          {"Up", KeyEvent::ext(72), true},
      {"Shift alone", KeyEvent::bare(), false},
  };
  for (auto k : cases) {
    RecordingHost h;
    Console c(h);
    c.setColor(10, 0);
    h.press(k.key);
    try {
      AsciiTour(c, file);
    } catch (const HeadlessHost::ScriptEnded&) {
    }
    c.flush();
    EXPECT_EQ(bytesAt(h.frame(), 1, 16, 4) == "M or", k.leaves) << k.name;
  }
}

// Only M, m, Z and z count on the second page; M and m leave at once.
TEST_F(TourTest, SecondPageIgnoresOtherKeys) {
  host.type("x");
  host.type("m");
  EXPECT_EQ(tour(), ScreenId::MainMenu);
  const Frame onlyM = now();

  RecordingHost h;
  Console c(h);
  c.setColor(10, 0);
  h.type("xXNn\r").press(KeyEvent::ext(59)).press(KeyEvent::ext(50)).type("M");
  EXPECT_EQ(AsciiTour(c, file), ScreenId::MainMenu);
  EXPECT_TRUE(c.frame() == onlyM);
  EXPECT_TRUE(h.scriptDone());
}

}  // namespace
}  // namespace keltun
