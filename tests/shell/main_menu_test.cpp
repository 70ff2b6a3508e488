// The main menu: its drawing in the entry colours, the letters it takes and
// the wrong-key message for everything else.

#include <gtest/gtest.h>

#include <string>

#include "support/Harness.h"
#include "support/Look.h"

namespace keltun {
namespace {

using testing::bytesAt;
using testing::cp;
using testing::Harness;
using testing::RecordingHost;
using testing::rep;
using testing::rowText;
using When = HeadlessHost::When;

// Drives the main menu with scripted keys on a headless host and checks what it draws, which
// screen a key leads to and how long a wrong key holds it up. The colours in force when the menu
// starts become those of its frame and background, while the title, options and prompt set their
// own; a valid choice leaves 10 on 0 behind. Loops that use the harness's console and host carry
// colours and clock from one pass to the next, so cases that need a fresh screen history build
// their own pair. Waits are compared exactly on the host's simulated clock, where 36 stands for
// two seconds.
class MenuTest : public Harness {
 protected:
  // The menu until it has read a key that is an option.
  Next menu() { return MainMenu(con); }
};

// The options and the gaps tabTo writes are black, the title bright white;
// everything around them stays red.
TEST_F(MenuTest, FirstVisitIsDrawnOnAnAllRedScreen) {
  // No key is scripted, so the title screens pass by time alone and the run stops where the menu
  // waits. The empty result shows that the program never reached an exit status, which leaves the
  // first menu on the screen for the comparisons below.
  ASSERT_FALSE(runProgram().has_value());
  EXPECT_LOOK(testing::look(R"(
|                                                                                |
|                                                                                |
|                     K E L T U N  M E N U  O P T I O N S                        |
|╔════╗                                                                    ╔════╗|
|║    ╚════════════════════════════════════════════════════════════════════╝    ║|
|║                                                                              ║|
|║                                                                              ║|
|║             A }  ASCII TOUR               D }  SPECIAL BOXES                 ║|
|║                                                                              ║|
|║             B }  FULL SCREEN BOXES        E }  ROLL YOUR OWN BOX             ║|
|║                                                                              ║|
|║             C }  LOCATED BOXES            F }  EXIT VORPA                    ║|
|║                                                                              ║|
|║                                                                              ║|
|║                                                                              ║|
|║    ╔════════════════════════════════════════════════════════════════════╗    ║|
|╚════╝                SELECT AN OPTION BY PRESSING ITS LETTER             ╚════╝|
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
)"),
              testing::rowsLook(screen()));
  // Each ink is a map letter with its foreground and background: 'r' is 7 on 4, the red
  // surroundings.
  const std::vector<testing::Ink> inks = {{'r', 7, 4}, {'W', 15, 0}, {'w', 7, 0}};
  // One letter stands for one cell, so this map lines up with the text above. In row 8 the first
  // 'w' is at column 15, where "A }" starts; in row 3 the 'W' run begins at column 1, because the
  // gap before the title at column 22 is written in the title's colours too.
  EXPECT_LOOK(testing::look(R"(
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr
)"),
              testing::coloursLook(screen(), inks));
  // The prompt on row 17 ends its line, so the menu waits for a key with the cursor at the start
  // of row 18.
  EXPECT_EQ(con.screen().row(), 18);
  EXPECT_EQ(con.screen().column(), 1);
}

TEST_F(MenuTest, EachLetterInEitherCaseStartsItsScreen) {
  struct {
    const char* key;
    Next next;
  } cases[] = {
      {"A", ScreenId::AsciiTour},         {"a", ScreenId::AsciiTour},
      {"B", ScreenId::FullScreenBox},     {"b", ScreenId::FullScreenBox},
      {"C", ScreenId::LocatedBox},        {"c", ScreenId::LocatedBox},
      {"D", ScreenId::SpecialBoxGallery}, {"d", ScreenId::SpecialBoxGallery},
      {"E", ScreenId::RollYourOwnMenu},   {"e", ScreenId::RollYourOwnMenu},
      {"F", ScreenId::ExitScreen},        {"f", ScreenId::ExitScreen},
  };
  // All passes share one console and one host, so from the second pass on the menu starts on the
  // screen and colours that the previous choice left.
  for (auto k : cases) {
    host.type(k.key);
    EXPECT_EQ(menu(), k.next) << k.key;
    // The next screen inherits these colours, so they must be set for every option, whichever
    // letter case chose it.
    EXPECT_EQ(con.screen().foreground(), 10) << k.key;
    EXPECT_EQ(con.screen().background(), 0) << k.key;
    // The clock is not reset between passes, so a pause after any earlier letter would show here
    // as well.
    EXPECT_EQ(host.now(), 0) << "no pause before " << k.key;
  }
}

// Anything but A-F shows the message for two seconds, then the prompt again;
// the next key is then read as a fresh choice.
TEST_F(MenuTest, OtherKeysShowTheWrongKeyMessageForTwoSeconds) {
  // The pieces add up to a full row: 6 + 16 + 34 + 18 + 6 = 80. The message fills columns 23 to
  // 56, but the prompt it replaces is 39 characters long and reaches column 61, so the menu must
  // blank the last five.
  const std::string wrongRow =
      "╚════╝" + rep(16, " ") + "  WRONG KEY PRESSED -- TRY AGAIN  " + rep(18, " ") + "╚════╝";
  // Several cases sit close to a valid choice. G is the first letter past F, Alt+A is an extended
  // key that must not count as the letter, and 0xC1 would become 'A' (0x41) if its high bit were
  // dropped.
  struct {
    const char* name;
    KeyEvent key;
  } cases[] = {
      {"digit", KeyEvent::ch('5')}, {"space", KeyEvent::ch(' ')},       {"Enter", KeyEvent::ch(13)},
      {"Esc", KeyEvent::ch(27)},    {"punctuation", KeyEvent::ch('?')}, {"G", KeyEvent::ch('G')},
      {"z", KeyEvent::ch('z')},     {"F1", KeyEvent::ext(59)},          {"Up", KeyEvent::ext(72)},
      {"Alt+A", KeyEvent::ext(30)}, {"code 0xC1", KeyEvent::ch(0xC1)},
  };
  for (auto k : cases) {
    // A new host for each key keeps the shot count and the indexes below tied to that key alone.
    RecordingHost h;
    Console c(h);
    // C is handed over only once the menu is idle, so it does not cut the message short; the full
    // pause can then be measured between the shots.
    h.press(k.key).type("C");
    EXPECT_EQ(MainMenu(c), ScreenId::LocatedBox) << k.name;
    ASSERT_EQ(h.shots.size(), 3u) << k.name;  // menu, message, prompt again
    const Frame& message = h.shots[1].frame;
    EXPECT_EQ(rowText(message, 17), wrongRow) << k.name;
    EXPECT_EQ(message.at(17, 23).foreground(), 15) << k.name;
    // Column 60 lies beyond the message but inside the old prompt. Foreground 10 here, against 15
    // at column 23, shows that the blanks are written separately from the text.
    EXPECT_EQ(message.at(17, 60).foreground(), 10) << k.name;  // the blanking spaces
    EXPECT_EQ(h.shots[2].at, h.shots[1].at + 36) << k.name;
    // The prompt is back over the message when C is read.
    EXPECT_EQ(bytesAt(c.frame(), 17, 23, 39), "SELECT AN OPTION BY PRESSING ITS LETTER") << k.name;
  }
}

// The wrong key is read at 0 and "d" arrives 5 later, so the clock stops at 5 instead of 36. The
// key that ends the pause is kept and read as the choice, not swallowed.
TEST_F(MenuTest, KeyPressedDuringTheMessageEndsThePauseAndIsTheNextChoice) {
  host.type("x").type("d", When::After, 5);
  EXPECT_EQ(menu(), ScreenId::SpecialBoxGallery);
  EXPECT_EQ(host.now(), 5);
}

// Keys already waiting when a message starts do not shorten it, unlike one that arrives during the
// pause. "1" and "9" therefore cost 36 each before "c" is taken at 72.
TEST_F(MenuTest, KeysTypedAheadAreTakenOnePerPass) {
  host.type("1", When::At, 0).type("9", When::At, 0).type("c", When::At, 0);
  EXPECT_EQ(menu(), ScreenId::LocatedBox);
  EXPECT_EQ(host.now(), 72);  // two messages of two seconds each
}

TEST_F(MenuTest, FrameTakesTheColoursTheLastScreenLeft) {
  struct {
    int fg, bg;
  } cases[] = {{14, 0}, {15, 0}, {10, 0}};
  for (auto k : cases) {
    // The colours have to be set before the menu runs, since it draws its frame and clears the
    // screen in whatever is current.
    con.setColor(k.fg, k.bg);
    run(ScreenId::MainMenu);
    EXPECT_EQ(fg(4, 1), k.fg);
    EXPECT_EQ(bg(4, 1), k.bg);
    // The right edge of the frame and an empty cell of the bottom row are checked too, so the
    // inherited colours must cover the whole screen, not just the first corner.
    EXPECT_EQ(fg(10, 80), k.fg);
    EXPECT_EQ(bg(25, 40), k.bg);
    // An option and the title keep their own foregrounds, 7 and 15, whatever came before.
    EXPECT_EQ(fg(8, 15), 7);
    EXPECT_EQ(fg(3, 22), 15);
  }
}

// From the tour the frame is bright white; after a close-up it is light green.
TEST_F(MenuTest, FrameColourAfterTheTour) {
  // Both scripts leave the tour's first page with "x". The second then goes through a close-up of
  // code 65 before "m" opens the menu, and that detour is what changes the frame from 15 to 10.
  struct {
    const char* keys;
    int frame;
  } cases[] = {{"xM", 15}, {"xz65\rm", 10}};
  for (auto k : cases) {
    RecordingHost h;
    Console c(h);
    TempFileSlot temps;
    CodeFile f(temps, dir.path());
    h.type(k.keys);
    // This must live outside the try block, because it is read after the exception has ended the
    // loop.
    Next next = ScreenId::AsciiTour;
    // The loop has no exit of its own; it ends when a screen asks for a key the script no longer
    // has. That throw comes before the assignment, so `next` still names the screen that was
    // waiting, here the main menu.
    try {
      while (true) next = runScreen(next, c, f);
    } catch (const HeadlessHost::ScriptEnded&) {
    }
    EXPECT_EQ(next, ScreenId::MainMenu) << k.keys;
    EXPECT_EQ(c.frame().at(4, 1).foreground(), k.frame) << k.keys;
    EXPECT_EQ(bytesAt(c.frame(), 4, 1, 6), cp("╔════╗")) << k.keys;
  }
}

}  // namespace
}  // namespace keltun
