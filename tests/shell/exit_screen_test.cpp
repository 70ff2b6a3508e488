// The exit screen: the framed notice, its two pauses and the closing line
// that is left on the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Harness.h"

namespace keltun {
namespace {

using testing::Harness;
using testing::RecordingHost;
using testing::rep;
using testing::rowText;
using When = HeadlessHost::When;

const std::string kClosingRow =
    rep(14, " ") + "KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU" + rep(15, " ");

class ExitTest : public Harness {
 protected:
  void SetUp() override { con.setColor(10, 0); }  // as the main menu leaves them
};

TEST_F(ExitTest, NoticeIsFramedInSunsWithItsLinesInside) {
  EXPECT_EQ(ExitScreen(con), ScreenId::End);
  ASSERT_GE(host.shots.size(), 1u);
  const Frame& f = host.shots[0].frame;

  const std::string edge = rep(19, " ") + rep(40, "☼") + rep(21, " ");
  EXPECT_EQ(rowText(f, 2), edge);
  EXPECT_EQ(rowText(f, 22), edge);
  for (int r = 3; r <= 21; ++r) {
    EXPECT_EQ(f.at(r, 20).ch, 15) << r;
    EXPECT_EQ(f.at(r, 59).ch, 15) << r;
    for (int c : {21, 22, 58}) EXPECT_EQ(f.at(r, c).ch, ' ') << r << "," << c;
  }
  EXPECT_EQ(f.at(2, 20).foreground(), 10);
  EXPECT_EQ(f.at(12, 59).foreground(), 10);
  for (int r : {1, 23, 24, 25}) EXPECT_EQ(rowText(f, r), std::string(80, ' ')) << r;

  std::string thanks;
  for (int c = 23; c < 23 + 25; ++c) thanks.push_back(static_cast<char>(f.at(5, c).ch));
  EXPECT_EQ(thanks, "  Thanks for using KELTUN");
  EXPECT_EQ(f.at(5, 25).foreground(), 15);
  // The name and address lines are indented by six spaces.
  for (int r = 10; r <= 13; ++r) {
    for (int c = 23; c <= 28; ++c) EXPECT_EQ(f.at(r, c).ch, ' ') << r << "," << c;
    EXPECT_NE(f.at(r, 29).ch, ' ') << r;
  }
  for (int r : {6, 14})
    for (int c = 21; c <= 58; ++c) EXPECT_EQ(f.at(r, c).ch, ' ') << r << "," << c;
}

TEST_F(ExitTest, PausesAndTheirKeys) {
  struct {
    const char* name;
    std::vector<Ticks> keysAt;
    Ticks closingAt;
    Ticks endsAt;
  } cases[] = {
      {"no key", {}, 273, 273 + 36},
      // The key stays queued and does not end the second pause.
      {"key in the first pause", {100}, 100, 100 + 36},
      {"a key in each pause", {100, 120}, 100, 120},
      {"key in the second pause only", {290}, 273, 290},
  };
  for (const auto& k : cases) {
    RecordingHost h;
    Console c(h);
    c.setColor(10, 0);
    for (Ticks t : k.keysAt) h.type("q", When::At, t);
    EXPECT_EQ(ExitScreen(c), ScreenId::End) << k.name;
    ASSERT_EQ(h.shots.size(), 2u) << k.name;
    EXPECT_EQ(h.shots[0].at, 0) << k.name;
    EXPECT_EQ(h.shots[1].at, k.closingAt) << k.name;
    EXPECT_EQ(rowText(h.shots[1].frame, 10), kClosingRow) << k.name;
    EXPECT_EQ(h.now(), k.endsAt) << k.name;
  }
}

// From option F to the end: status 0, the closing line left on a black
// screen and the cursor at the start of row 11.
TEST_F(ExitTest, ProgramEndsWithTheClosingLineShown) {
  host.type("F");
  EXPECT_EQ(runProgram(), 0);
  const Frame& f = host.frame();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(rowText(f, r), r == 10 ? kClosingRow : std::string(80, ' ')) << r;
  for (int c = 1; c <= 80; c += 13) EXPECT_EQ(f.at(10, c).background(), 0) << c;
  EXPECT_EQ(f.at(10, 15).foreground(), 7);
  EXPECT_EQ(f.cursorRow, 11);
  EXPECT_EQ(f.cursorCol, 1);
  EXPECT_EQ(con.screen().row(), 11);
  EXPECT_EQ(con.screen().column(), 1);
}

}  // namespace
}  // namespace keltun
