// The roll-your-own menu: its screen in both entry colours, and which keys
// choose.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "builders/Builders.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::cp;
using testing::ScreenHarness;

constexpr KeyEvent kAltN = KeyEvent::ext(49), kAltM = KeyEvent::ext(50), kF1 = KeyEvent::ext(59),
                   kUp = KeyEvent::ext(72), kAlt1 = KeyEvent::ext(120);

// 80 blanks with each text (UTF-8) put at its column.
std::string layout(std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string row(80, ' ');
  for (auto [col, text] : parts) row.replace(static_cast<std::size_t>(col - 1), cp(text).size(), cp(text));
  return row;
}

std::string times(int n, std::string_view utf8) {
  std::string out;
  for (int i = 0; i < n; ++i) out += cp(utf8);
  return out;
}

class RollYourOwnMenuTest : public ScreenHarness {
 protected:
  // The menu's answer, or nothing when it was still waiting for a key.
  std::optional<Next> menu() {
    try {
      return RollYourOwnMenu(con);
    } catch (const HeadlessHost::ScriptEnded&) {
      return std::nullopt;
    }
  }
  std::string cells(int r) { return testing::rowBytes(con.frame(), r); }
};

TEST_F(RollYourOwnMenuTest, ScreenInTheColoursItWasEnteredWith) {
  const std::string frameRow = times(80, "╫");
  std::vector<std::string> expected(26, std::string(80, ' '));
  expected[3] = expected[21] = frameRow;
  for (int r = 4; r <= 20; ++r) expected[r] = layout({{1, "╫"}, {80, "╫"}});
  expected[5] = layout({{1, "╫"}, {29, "ROLL YOUR OWN BOX OPTIONS"}, {80, "╫"}});
  expected[7] = layout({{1, "╫"}, {19, " 1 }          ≤≥            TWO ELEMENTS"}, {80, "╫"}});
  expected[9] = layout({{1, "╫"}, {19, " 2 }         █≤≥█           FOUR ELEMENTS"}, {80, "╫"}});
  expected[11] = layout({{1, "╫"}, {19, " 3 }       ▀#▀*▀╓▀$         EIGHT ELEMENTS"}, {80, "╫"}});
  expected[13] = layout({{1, "╫"}, {19, " 4 }      ══██══██══        TEN ELEMENTS"}, {80, "╫"}});
  expected[15] = layout({{1, "╫"}, {19, " 5 }       RETURN TO VORPA MAIN MENU"}, {80, "╫"}});
  expected[19] = layout({{1, "╫"}, {27, "SELECT A NUMBER FROM 1 TO 5"}, {80, "╫"}});

  for (const int entry : {10, 14}) {  // after the main menu, after the redo menu
    SCOPED_TRACE(entry);
    con.setColor(entry, 0);
    host.type("0679x\r\x1b").press(kF1).press(kUp).press(kAlt1);  // all ignored
    EXPECT_EQ(menu(), std::nullopt);

    for (int r = 1; r <= kRows; ++r)
      EXPECT_EQ(cells(r), expected[static_cast<std::size_t>(r)]) << "row " << r;
    EXPECT_EQ(fg(3, 1), entry);
    EXPECT_EQ(fg(21, 80), entry);
    EXPECT_EQ(fg(12, 80), entry);
    EXPECT_EQ(fg(13, 33), entry);  // a sample
    EXPECT_EQ(fg(15, 54), entry);
    EXPECT_EQ(fg(5, 29), 15);
    EXPECT_EQ(fg(5, 53), 15);
    EXPECT_EQ(fg(19, 27), 15);
    EXPECT_EQ(fg(19, 53), 15);
    EXPECT_EQ(bg(19, 27), 0);
    EXPECT_EQ(fg(19, 54), entry);  // the frame's own colour behind the request
    EXPECT_EQ(fg(1, 1), entry);    // cleared in the entry colours
    EXPECT_EQ(bg(1, 1), 0);
    EXPECT_EQ(con.screen().foreground(), 10);
    EXPECT_EQ(con.screen().background(), 0);
    EXPECT_FALSE(host.frame().cursorVisible);
    EXPECT_EQ(host.bells(), 0);
  }
}

TEST_F(RollYourOwnMenuTest, FirstOfOneToFiveDecides) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
    Next next;
  };
  const auto ch = [](char c) { return KeyEvent::ch(static_cast<std::uint8_t>(c)); };
  const std::vector<Case> cases = {
      {"1", {ch('1')}, Next::rollYourOwn(2)},
      {"2", {ch('2')}, Next::rollYourOwn(4)},
      {"3", {ch('3')}, Next::rollYourOwn(8)},
      {"4", {ch('4')}, Next::rollYourOwn(10)},
      {"5", {ch('5')}, ScreenId::MainMenu},
      {"others first",
       {ch('0'), ch('9'), ch('a'), ch('\r'), ch('\x1b'), kF1, ch('3'), ch('1')},
       Next::rollYourOwn(8)},
      // An extended key reads as 0, then as its scan code.
      {"Alt+N", {kAltN}, Next::rollYourOwn(2)},
      {"Alt+M", {kAltM}, Next::rollYourOwn(4)},
      {"Alt+1 is not 1", {kAlt1, ch('4')}, Next::rollYourOwn(10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost fresh;
    Console console(fresh);
    for (auto k : c.keys) fresh.press(k);
    EXPECT_EQ(RollYourOwnMenu(console), c.next);
  }
}

TEST_F(RollYourOwnMenuTest, ReadsAScanCodeHeldBackByAnEarlierWaitKey) {
  // As when an extended key left the first page of the ASCII tour: that
  // screen's waitKey took the 0, and the scan code is still held back.
  host.press(kAltM);
  ASSERT_EQ(con.waitKey(), std::string(1, '\0'));
  EXPECT_EQ(menu(), Next::rollYourOwn(4));  // with no key left in the script

  host.press(kUp).type("5");
  ASSERT_EQ(con.waitKey(), std::string(1, '\0'));
  EXPECT_EQ(menu(), ScreenId::MainMenu);  // "H" (72) is ignored
}

}  // namespace
}  // namespace keltun
