// The key queue, the held-back scan code and pauses on the virtual clock.

#include <gtest/gtest.h>

#include "console/Console.h"
#include "host/HeadlessHost.h"

namespace keltun {
namespace {

using When = HeadlessHost::When;

class KeyboardTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  Console con{host};
};

TEST(PauseTicks, FollowTheTimerFormula) {
  struct {
    int s;
    Ticks t;
  } cases[] = {{2, 36}, {3, 55}, {7, 127}, {10, 182}, {15, 273}, {1, 18}, {4, 73}, {5, 91}, {0, 0}};
  for (auto c : cases) EXPECT_EQ(Keyboard::pauseTicks(c.s), c.t) << c.s;
}

TEST_F(KeyboardTest, PollKeyTextForCharacterAndExtendedKeys) {
  host.press(KeyEvent::ext(59), When::At, 0).press(KeyEvent::ch('a'), When::At, 0);
  EXPECT_EQ(con.pollKey(), std::string("\0;", 2));
  EXPECT_EQ(con.pollKey(), "a");
}

TEST_F(KeyboardTest, PollKeyReturnsEmptyWhileNothingHasArrived) {
  host.press(KeyEvent::ch('x'), When::At, 50);
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_LT(host.now(), 50);
}

TEST_F(KeyboardTest, WaitKeyHoldsBackTheScanCode) {
  host.press(KeyEvent::ext(72)).press(KeyEvent::ch('q'));
  EXPECT_EQ(con.waitKey(), std::string(1, '\0'));
  EXPECT_EQ(con.waitKey(), "H");
  EXPECT_EQ(con.waitKey(), "q");
}

TEST_F(KeyboardTest, PollKeyNeverSeesTheHeldBackScanCode) {
  host.press(KeyEvent::ext(72), When::At, 0).press(KeyEvent::ch('q'), When::At, 0);
  EXPECT_EQ(con.waitKey(), std::string(1, '\0'));
  EXPECT_EQ(con.pollKey(), "q");
  EXPECT_EQ(con.waitKey(), "H");
}

TEST_F(KeyboardTest, PauseRunsItsFullLengthWithNoKey) {
  con.pause(7);
  EXPECT_EQ(host.now(), 127);
}

TEST_F(KeyboardTest, KeyPressedDuringAPauseEndsItAndStaysQueued) {
  host.press(KeyEvent::ch('k'), When::At, 40);
  con.pause(7);
  EXPECT_EQ(host.now(), 40);
  EXPECT_EQ(con.pollKey(), "k");
}

TEST_F(KeyboardTest, KeyQueuedBeforeAPauseDoesNotEndIt) {
  host.press(KeyEvent::ch('k'), When::At, 0);
  con.pause(2);  // the key arrives at tick 0, before this pause
  con.pause(2);
  EXPECT_EQ(host.now(), 72);
  EXPECT_EQ(con.pollKey(), "k");
}

TEST_F(KeyboardTest, ABareModifierEndsAPauseButIsNeverQueued) {
  host.press(KeyEvent::bare(), When::At, 10).press(KeyEvent::ch('z'), When::At, 500);
  con.pause(3);
  EXPECT_EQ(host.now(), 10);
  EXPECT_EQ(con.waitKey(), "z");
}

// A single-key read takes a paste's first character and drops the rest
// with one bell; keys around the paste keep their places.
TEST_F(KeyboardTest, ASingleKeyReadTakesAPastesFirstCharacter) {
  host.type("a", When::At, 0).paste("bcd", When::At, 0).paste("e", When::At, 0).type("f", When::At, 0);
  EXPECT_EQ(con.pollKey(), "a");
  EXPECT_EQ(con.pollKey(), "b");
  EXPECT_EQ(host.bells(), 1);
  EXPECT_EQ(con.waitKey(), "e");  // nothing left of it: no bell
  EXPECT_EQ(host.bells(), 1);
  EXPECT_EQ(con.waitKey(), "f");
}

TEST_F(KeyboardTest, AnEmptyPasteEndsAPauseButIsNeverQueued) {
  host.paste("", When::At, 10).type("z", When::At, 500);
  con.pause(3);
  EXPECT_EQ(host.now(), 10);
  EXPECT_EQ(con.waitKey(), "z");
}

TEST_F(KeyboardTest, APasteEndsAPauseLikeAKeyAndOneQueuedBeforeDoesNot) {
  host.paste(std::string(1000, 'x'), When::At, 0).paste("yz", When::At, 90);
  con.pause(2);  // the first paste came before this pause
  con.pause(7);
  EXPECT_EQ(host.now(), 90);
  EXPECT_EQ(con.pollKey(), "x");
  EXPECT_EQ(con.pollKey(), "y");
  EXPECT_EQ(host.bells(), 2);
}

TEST_F(KeyboardTest, ExtendedKeysAfterAPasteAreWhole) {
  host.paste("q", When::At, 0).press(KeyEvent::ext(72), When::At, 0);
  EXPECT_EQ(con.waitKey(), "q");
  EXPECT_EQ(con.waitKey(), std::string(1, '\0'));
  EXPECT_EQ(con.waitKey(), "H");
}

// Unlike a pause: a key does not end the delay, and keys typed before or
// during it are gone afterwards; one typed after it is kept.
TEST_F(KeyboardTest, DelayDiscardingRunsItsFullLengthAndDropsTheKeys) {
  host.press(KeyEvent::ch('a'), When::At, 0)
      .press(KeyEvent::ch('b'), When::At, 5)
      .press(KeyEvent::ext(72), When::At, 17)
      .press(KeyEvent::ch('c'), When::At, 30);
  con.delayDiscarding(1);
  EXPECT_EQ(host.now(), 18);
  EXPECT_EQ(con.waitKey(), "c");
}

TEST_F(KeyboardTest, TheScreenIsShownBeforeEveryWait) {
  con.clearScreen();
  con.writeText("hi");
  con.pause(1);
  EXPECT_EQ(host.frame().at(1, 1).ch, 'h');
}

}  // namespace
}  // namespace keltun
