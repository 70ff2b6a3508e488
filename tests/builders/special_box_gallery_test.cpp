// The special box gallery: the green panel of samples, the letters it takes
// in either case, and the wrong-key message with its two-second pause.

#include <gtest/gtest.h>

#include <string>

#include "builders/Builders.h"
#include "support/Panels.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::bgOf;
using testing::fgOf;
using testing::kGallery;
using testing::RecordingHost;
using testing::rep;
using testing::rowText;
using testing::ScreenHarness;
using When = HeadlessHost::When;

class GalleryTest : public ScreenHarness {
 protected:
  void SetUp() override { con.setColor(10, 0); }  // as the main menu leaves them
  Next gallery() { return SpecialBoxGallery(con); }
};

TEST_F(GalleryTest, PanelOfSamplesInBlackOnGreen) {
  host.type("q");
  EXPECT_EQ(gallery(), ScreenId::MainMenu);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), kGallery[r - 1]) << "row " << r;

  // Rows 1-21, columns 5-77: one solid green block with black text.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      const bool panel = r <= 21 && c >= 5 && c <= 77;
      ASSERT_EQ(bg(r, c), panel ? 2 : 0) << r << "," << c;
      if (panel) {
        ASSERT_EQ(fg(r, c), 0) << r << "," << c;
      }
    }
  for (int c = 10; c <= 69; ++c) EXPECT_EQ(fg(23, c), 10) << c;
  EXPECT_EQ(con.screen().foreground(), 10);
  EXPECT_EQ(con.screen().background(), 0);
  EXPECT_EQ(con.screen().row(), 24);
  EXPECT_EQ(con.screen().column(), 1);
}

TEST_F(GalleryTest, EachLetterInEitherCaseGoesToItsDesign) {
  const char* upper = "ABCDEFGHIJKL";
  const char* lower = "abcdefghijkl";
  for (int i = 0; i < 12; ++i) {
    const Next design = Next::special(static_cast<char>('A' + i));
    for (const char* keys : {upper, lower}) {
      const std::string key(1, keys[i]);
      host.type(key);
      EXPECT_EQ(gallery(), design) << key;
      EXPECT_EQ(con.screen().foreground(), 10) << key;
      EXPECT_EQ(con.screen().background(), 0) << key;
    }
  }
  for (const char* key : {"Q", "q"}) {
    host.type(key);
    EXPECT_EQ(gallery(), ScreenId::MainMenu) << key;
  }
  EXPECT_EQ(host.now(), 0) << "no pause on a good key";
}

// Anything else shows the message for two seconds over the end of the
// prompt; the next pass redraws everything as it was.
TEST_F(GalleryTest, OtherKeysShowTheWrongKeyMessage) {
  const std::string messageRow =
      rep(9, " ") + "CHOOSE A BOX " + "  WRONG KEY PRESSED -- TRY AGAIN  " + rep(24, " ");
  struct {
    const char* name;
    KeyEvent key;
  } cases[] = {
      {"digit", KeyEvent::ch('1')},
      {"space", KeyEvent::ch(' ')},
      {"Enter", KeyEvent::ch(13)},
      {"Esc", KeyEvent::ch(27)},
      {"punctuation", KeyEvent::ch('?')},
      {"M", KeyEvent::ch('M')},
      {"z", KeyEvent::ch('z')},
      {"code 0xE1", KeyEvent::ch(0xE1)},
      {"F1", KeyEvent::ext(59)},
      {"Up", KeyEvent::ext(72)},
      // Scan codes that equal the codes of A, D and Q are still extended keys.
      {"F7", KeyEvent::ext(65)},
      {"F10", KeyEvent::ext(68)},
      {"PgDn", KeyEvent::ext(81)},
  };
  for (auto k : cases) {
    RecordingHost h;
    Console c(h);
    c.setColor(10, 0);
    h.press(k.key).type("E");
    EXPECT_EQ(SpecialBoxGallery(c), Next::special('E')) << k.name;
    ASSERT_EQ(h.shots.size(), 3u) << k.name;  // gallery, message, gallery again
    const Frame& message = h.shots[1].frame;
    EXPECT_EQ(rowText(message, 23), messageRow) << k.name;
    for (int col = 10; col <= 22; ++col) EXPECT_EQ(fgOf(message, 23, col), 10) << k.name << " " << col;
    for (int col = 23; col <= 56; ++col) EXPECT_EQ(fgOf(message, 23, col), 15) << k.name << " " << col;
    for (int col = 57; col <= 77; ++col) EXPECT_EQ(fgOf(message, 23, col), 10) << k.name << " " << col;
    for (int col = 1; col <= 80; ++col) EXPECT_EQ(bgOf(message, 23, col), 0) << k.name << " " << col;
    for (int r = 1; r <= 21; ++r) EXPECT_EQ(rowText(message, r), kGallery[r - 1]) << k.name << " row " << r;
    EXPECT_EQ(h.shots[2].at, h.shots[1].at + 36) << k.name;
    EXPECT_EQ(h.shots[2].frame, h.shots[0].frame) << k.name;
  }
}

TEST_F(GalleryTest, AfterManyWrongKeysTheScreenIsAsOnFirstEntry) {
  host.type("123xyz,.").press(KeyEvent::ext(59)).type("Z");
  // Z is wrong too, so the script runs dry in the key wait.
  EXPECT_THROW(gallery(), HeadlessHost::ScriptEnded);
  ASSERT_GE(host.shots.size(), 2u);
  EXPECT_EQ(host.shots.back().frame, host.shots.front().frame);
  EXPECT_EQ(host.now(), 10 * 36);
}

// A key that ends the pause is not lost: once the panel is back it is read
// as the choice, with no second message.
TEST_F(GalleryTest, KeyPressedDuringThePauseIsTheNextChoice) {
  host.type("x").type("g", When::After, 5);
  EXPECT_EQ(gallery(), Next::special('G'));
  EXPECT_EQ(host.now(), 5);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), kGallery[r - 1]) << "row " << r;
  EXPECT_EQ(fg(23, 30), 10);
}

// The second key was queued before the pause began, so the pause runs its
// full two seconds before the key is read.
TEST_F(GalleryTest, TwoKeysTypedQuicklyDoNotShortenThePause) {
  host.type("7", When::At, 0).type("h", When::At, 0);
  EXPECT_EQ(gallery(), Next::special('H'));
  EXPECT_EQ(host.now(), 36);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), kGallery[r - 1]) << "row " << r;
}

// The redo menu leaves yellow on black, the main menu light green on black;
// both leave a black background, and every text sets its own colour.
TEST_F(GalleryTest, LooksTheSameFromTheRedoMenuAndTheMainMenu) {
  Frame seen[2];
  const int entry[2] = {14, 10};
  for (int i = 0; i < 2; ++i) {
    RecordingHost h;
    Console c(h);
    c.setColor(entry[i], 0);
    h.type("q");
    EXPECT_EQ(SpecialBoxGallery(c), ScreenId::MainMenu);
    seen[i] = c.frame();
  }
  for (int r = 1; r <= 25; ++r)
    for (int col = 1; col <= 80; ++col) {
      const Cell& a = seen[0].at(r, col);
      const Cell& b = seen[1].at(r, col);
      ASSERT_EQ(a.ch, b.ch) << r << "," << col;
      ASSERT_EQ(bgOf(seen[0], r, col), bgOf(seen[1], r, col)) << r << "," << col;
      // A cleared blank keeps the entry foreground, which shows nothing.
      if (a.ch != ' ') {
        ASSERT_EQ(a.attr, b.attr) << r << "," << col;
      }
    }
}

}  // namespace
}  // namespace keltun
