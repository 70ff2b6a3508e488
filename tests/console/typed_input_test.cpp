// The line editor and the retry loop, driven by key scripts.

#include <gtest/gtest.h>

#include <array>

#include "console/Error.h"
#include "console/Input.h"
#include "support/ConsoleHarness.h"

namespace keltun {
namespace {

using testing::ConsoleHarness;
using When = HeadlessHost::When;

// These keys are identified by a scan code and have no character, so a typed string can't contain
// them and they are pressed one by one.
constexpr KeyEvent kLeft = KeyEvent::ext(75), kRight = KeyEvent::ext(77), kHome = KeyEvent::ext(71),
                   kIns = KeyEvent::ext(82), kDel = KeyEvent::ext(83), kCtrlLeft = KeyEvent::ext(115),
                   kCtrlRight = KeyEvent::ext(116), kCtrlEnd = KeyEvent::ext(117), kUp = KeyEvent::ext(72),
                   kF1 = KeyEvent::ext(59);

// The script has to be queued before the input call, which takes its keys from the host until the
// entry ends. Screen checks come after that.
class InputTest : public ConsoleHarness {
 protected:
  void SetUp() override { con.clearScreen(); }
  // Types the script (keys or text) and returns the text answer.
  std::string text(std::string_view prompt = "") {
    // The fixed start on row 5 lets tests check the rows by number.
    con.locate(5, 1);
    return inputText(con, prompt, false);
  }
  void keys(std::initializer_list<KeyEvent> ks) {
    for (auto k : ks) host.press(k);
  }
  std::string rowStart(int r, std::size_t n) { return row(r).substr(0, n); }
};

// Both answers are a bare Enter, which a text entry accepts as empty. The flag adds "? " after the
// first prompt; the second stays as given. Each entry ends its row, so the cursor finishes on row
// 5.
TEST_F(InputTest, PromptWithAndWithoutQuestionMark) {
  host.type("\r\r");
  con.locate(3, 1);
  inputText(con, "PICK ASCII CHARACTER FOR CLOSE-UP LOOK", true);
  inputText(con, "PICK A NUMBER   ", false);
  EXPECT_EQ(rowStart(3, 40), "PICK ASCII CHARACTER FOR CLOSE-UP LOOK? ");
  EXPECT_EQ(rowStart(4, 17), "PICK A NUMBER    ");
  EXPECT_EQ(con.screen().row(), 5);
}

TEST_F(InputTest, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
    const char* entry;
  };
  // Each byte becomes a character key, so control codes in the string act as Ctrl keys: \x12 is
  // Ctrl+R, \b is Backspace.
  auto t = [](std::string_view s) {
    std::vector<KeyEvent> v;
    for (char c : s) v.push_back(KeyEvent::ch(static_cast<std::uint8_t>(c)));
    return v;
  };
  auto cat = [](std::initializer_list<std::vector<KeyEvent>> parts) {
    std::vector<KeyEvent> v;
    for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
  };
  // Typing overwrites until Ins or Ctrl+R switches to inserting. In LeftSwitchesInsertOff, Left
  // moves onto the c and ends the insert mode, so X replaces it and gives abX. Backspace does not
  // end it: in BackspaceKeepsInsert it removes the c, and X goes in before the d.
  const Case cases[] = {
      {"Overwrite", cat({t("abc"), {kLeft, kLeft}, t("X")}), "aXc"},
      {"InsertMode", cat({t("abc"), {kHome, kIns}, t("XY")}), "XYabc"},
      {"CtrlRTogglesInsert", cat({t("abc"), {kHome}, t("\x12"), t("X")}), "Xabc"},
      {"LeftSwitchesInsertOff", cat({t("abc"), {kIns, kLeft}, t("X")}), "abX"},
      {"BackspaceKeepsInsert", cat({t("abcd"), {kLeft, kIns}, t("\b"), t("X")}), "abXd"},
      {"BackspaceAtStartDeletesAtPosition", cat({t("abc"), {kHome}, t("\b")}), "bc"},
      {"Del", cat({t("abc"), {kHome, kDel}}), "bc"},
      {"RightAtEndTypesASpace", cat({t("ab"), {kRight}, t("c")}), "ab c"},
      {"RightMovesInside", cat({t("abc"), {kHome, kRight}, t("X")}), "aXc"},
      {"CtrlLeftToPreviousWord", cat({t("one two three"), {kCtrlLeft}, t("T")}), "one two Three"},
      {"CtrlBTwice", cat({t("one two three"), t("\x02\x02"), t("T")}), "one Two three"},
      {"CtrlRightToNextWord", cat({t("one two three"), {kHome, kCtrlRight}, t("T")}), "one Two three"},
      {"CtrlFPastPunctuation", cat({t("a--b"), {kHome}, t("\x06"), t("X")}), "a--X"},
      {"CtrlKHomeCtrlNEnd", cat({t("abc"), t("\x0B"), t("X"), t("\x0E"), t("Y")}), "XbcY"},
      {"CtrlEndDeletesToEnd", cat({t("abcdef"), {kLeft, kLeft, kLeft, kCtrlEnd}}), "abc"},
      {"CtrlEDeletesToEnd", cat({t("abcdef"), {kHome, kRight}, t("\x05")}), "a"},
      {"EscErasesAll", cat({t("abc\x1b"), t("z")}), "z"},
      {"CtrlUErasesAll", cat({t("abc\x15"), t("z")}), "z"},
      {"TabToMultipleOfEight", cat({t("ab\tc")}), "ab      c"},
      {"TabFromEightIsEightSpaces", cat({t("abcdefgh\tc")}), "abcdefgh        c"},
      {"CtrlJDoesNothing", cat({t("ab\nc")}), "abc"},
      {"FunctionKeysIgnored", cat({t("ab"), {kF1}, t("c")}), "abc"},
      {"UpBellsOnly", cat({t("ab"), {kUp}, t("c")}), "abc"},
      {"CtrlAIsTyped", cat({t("a\x01")}), "a\x01"},
  };
  for (const auto& c : cases) {
    // A new host and console for each case keep leftover keys and the edit mode from reaching the
    // next one.
    HeadlessHost h;
    Console cc(h);
    cc.clearScreen();
    for (auto k : c.keys) h.press(k);
    h.type("\r");
    EXPECT_EQ(inputText(cc, "", false), c.entry) << c.name;
  }
}

// The rest of the entry moves left after a deletion, and the cells it leaves must be blanked.
// Without that, two deletions from abcdef would show cdefef.
TEST_F(InputTest, RemovedCharactersAreBlankedOnScreen) {
  host.type("abcdef");
  keys({kHome, kDel, kDel});
  host.type("\r");
  EXPECT_EQ(text("P "), "cdef");
  EXPECT_EQ(rowStart(5, 9), "P cdef   ");
}

// The entry holds 255 characters and the 256th rings. The codes 7 and 12 ring as well and add
// nothing, which makes three bells.
TEST_F(InputTest, BellsAndThe256thCharacter) {
  host.type(std::string(256, 'x'));
  host.type("\x07\x0C\r");
  const std::string got = text();
  EXPECT_EQ(got.size(), 255u);
  EXPECT_EQ(host.bells(), 3);
}

// Plain function keys are silent; every other extended key without an
// editing action rings. None of them changes the entry.
TEST_F(InputTest, ExtendedKeysWithoutAnActionAreSilentOrRing) {
  const struct {
    const char* name;
    std::uint8_t scan;
    int bells;
  } cases[] = {
      {"F1", 59, 0},        {"F10", 68, 0},        {"F11", 133, 0},       {"F12", 134, 0},
      {"Shift+F1", 84, 1},  {"Ctrl+F5", 98, 1},    {"Alt+F10", 113, 1},   {"Shift+F11", 135, 1},
      {"Alt+F12", 140, 1},  {"Up", 72, 1},         {"Down", 80, 1},       {"PgUp", 73, 1},
      {"PgDn", 81, 1},      {"Ctrl+Home", 119, 1}, {"Ctrl+PgDn", 118, 1}, {"Alt+A", 30, 1},
      {"Shift+Tab", 15, 1},
  };
  for (const auto& c : cases) {
    HeadlessHost h;
    Console cc(h);
    cc.clearScreen();
    // The key comes in the middle of the text, so a change to the entry, the position or the mode
    // would show in the result.
    h.type("ab").press(KeyEvent::ext(c.scan)).type("c\r");
    EXPECT_EQ(inputText(cc, "", false), "abc") << c.name;
    EXPECT_EQ(h.bells(), c.bells) << c.name;
  }
}

// The first two scripts end without Enter, so the host throws while the editor waits and its frame
// can be looked at in that state. The cursor is an underline while overwriting and a half block
// while inserting. After a finished entry it is hidden.
TEST_F(InputTest, CursorShowsOnlyWhileWaitingAndItsShapeFollowsTheMode) {
  host.type("ab");
  try {
    text();
  } catch (const HeadlessHost::ScriptEnded&) {  // the editor was still waiting
  }
  EXPECT_TRUE(host.frame().cursorVisible);
  EXPECT_EQ(host.frame().cursorShape, CursorShape::Underline);
  EXPECT_EQ(host.frame().cursorCol, 3);

  HeadlessHost h2;
  Console c2(h2);
  c2.clearScreen();
  h2.type("ab").press(kIns);
  try {
    inputText(c2, "", false);
  } catch (const HeadlessHost::ScriptEnded&) {
  }
  EXPECT_EQ(h2.frame().cursorShape, CursorShape::HalfBlock);

  HeadlessHost h3;
  Console c3(h3);
  c3.clearScreen();
  h3.type("ab\r");
  inputText(c3, "", false);
  // Brings the host's frame up to date with the state after the entry before the cursor is
  // checked.
  c3.flush();
  EXPECT_FALSE(h3.frame().cursorVisible);
}

// The entry ends row 5, row 6 stays blank, the message takes row 7 and the prompt starts again on
// row 8. Code that lays out a screen around an input has to allow for these rows.
TEST_F(InputTest, RejectedEntryLeavesABlankRowThenAsksAgain) {
  host.type("abc\r7\r");
  con.locate(5, 1);
  EXPECT_EQ(inputInteger(con, "N", true), 7);
  EXPECT_EQ(rowStart(5, 6), "N? abc");
  EXPECT_EQ(rowStart(6, 10), std::string(10, ' '));
  EXPECT_EQ(rowStart(7, 15), "Redo from start");
  EXPECT_EQ(rowStart(8, 4), "N? 7");
}

// 40000 exceeds the 16-bit range and 12.5% is no integer, so each gets its own message above the
// usual one. Each failed attempt uses four rows: with the entries on rows 5 and 9, the messages
// start on rows 7 and 11.
TEST_F(InputTest, OverflowAndTypeMismatchComeBeforeRedo) {
  host.type("40000\r12.5%\r1\r");
  con.locate(5, 1);
  EXPECT_EQ(inputInteger(con, "", false), 1);
  EXPECT_EQ(rowStart(7, 8), "Overflow");
  EXPECT_EQ(rowStart(8, 15), "Redo from start");
  EXPECT_EQ(rowStart(11, 13), "Type mismatch");
  EXPECT_EQ(rowStart(12, 15), "Redo from start");
}

// The comma makes two values where one is wanted, so even a text answer is rejected. The prompt is
// repeated at column 1, not at the column where it first stood. The empty second answer is
// accepted.
TEST_F(InputTest, MessagesUseTheCurrentColours) {
  con.setColor(0, 14);
  host.type("1,2\r\r");
  con.locate(12, 30);
  inputText(con, "PICK A NUMBER   ", false);
  EXPECT_EQ(rowStart(14, 15), "Redo from start");
  EXPECT_EQ(bg(14, 1), 6);
  EXPECT_EQ(fg(14, 1), 0);
  EXPECT_EQ(rowStart(15, 16), "PICK A NUMBER   ");
}

// The editing position is at the start of the entry when Ctrl+C arrives. The mark still goes after
// the last character; at the editing position it would overwrite abc. The run ends with status 0
// and a hidden cursor.
TEST_F(InputTest, CtrlCWritesBreakAtTheEndAndEndsTheRun) {
  host.type("abc");
  keys({kHome});
  host.type("\x03");
  con.locate(5, 1);
  try {
    inputText(con, "Q", false);
    FAIL();
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(rowStart(5, 11), "Qabc*Break*");
  EXPECT_FALSE(host.frame().cursorVisible);
}

// The key ends the pause at time 10 but is not used up by it. The editor reads it as its first
// character, so 4 and 2 make 42.
TEST_F(InputTest, AKeyFromAPauseIsTheFirstCharacter) {
  host.type("4", When::At, 10).type("2\r");
  con.pause(2);
  EXPECT_EQ(host.now(), 10);
  con.locate(5, 1);
  EXPECT_EQ(inputInteger(con, "", false), 42);
}

// A paste is one unit: its characters go in in order, and what the entry
// cannot take (past 255, or after a line end) goes with one bell.
TEST_F(InputTest, APasteTypesItsTextAndRingsOnceForWhatIsLeft) {
  const struct {
    const char* name;
    std::string before;  // typed one by one before the paste
    std::string paste;
    std::string after;  // typed after it
    std::string entry;
    int bells;
  } cases[] = {
      {"Whole", "", "12 34", "\r", "12 34", 0},
      {"AfterTypedKeys", "ab", "cd", "e\r", "abcde", 0},
      {"LineEndEndsTheEntry", "", "65\r", "", "65", 0},
      {"RestAfterALineEndIsDropped", "", "65\r66\r67", "", "65", 1},
      {"ExactlyFull", std::string(250, 'a'), "bbbbb", "\r", std::string(250, 'a') + "bbbbb", 0},
      {"CutAtTheFullEntry", std::string(250, 'a'), std::string(3000, 'b'), "\r",
       std::string(250, 'a') + "bbbbb", 1},
      {"FullEntryBeforeTheLineEnd", std::string(254, 'a'), "bc\rd", "\r", std::string(254, 'a') + "b", 1},
      // Five spaces fill the entry; a text answer drops them again.
      {"TabThatFillsTheEntry", std::string(250, 'a'), "\tz", "\r", std::string(250, 'a'), 1},
      {"TabIsSpaces", "", "a\tb", "\r", "a       b", 0},
      // Control glyphs are text inside a paste: the heart is not Ctrl+C.
      {"ControlGlyphsAreText", "", "\x03\x1b\x08", "\r", "\x03\x1b\x08", 0},
  };
  // In CutAtTheFullEntry five of the 3000 characters fit and the other 2995 share one bell. In
  // FullEntryBeforeTheLineEnd the c no longer fits, and the line end behind it is dropped with it,
  // so the typed Enter is what ends the entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost& h = host;
    h.type(c.before).paste(c.paste).type(c.after);
    // The cases share one host, whose bell count keeps growing, so the difference is compared.
    const int bellsBefore = host.bells();
    EXPECT_EQ(text(), c.entry);
    EXPECT_EQ(host.bells() - bellsBefore, c.bells);
    // Nothing of the script may be left over, or it would start the next case's entry.
    EXPECT_TRUE(host.scriptDone());
  }
}

// Left puts the position on the d. Inserting keeps the d behind the pasted text; overwriting would
// lose it and give abc.
TEST_F(InputTest, APasteInInsertModeGoesInAtTheEditingPosition) {
  host.type("ad");
  keys({kLeft, kIns});
  host.paste("bc").type("\r");
  EXPECT_EQ(text(), "abcd");
}

// The whole paste is kept for the entry, not just the character that ended the pause.
TEST_F(InputTest, APasteEndingAPauseIsTheStartOfTheEntry) {
  host.paste("42", When::At, 10).type("\r");
  con.pause(2);
  EXPECT_EQ(host.now(), 10);
  con.locate(5, 1);
  EXPECT_EQ(inputInteger(con, "", false), 42);
}

// Columns 70 to 80 take 11 of the 15 characters and the other four wrap. As the screen scrolls
// twice, the entry's first part ends up on row 22 and its rest on row 23.
TEST_F(InputTest, LongEntryWrapsAndScrollsAtRow24) {
  con.locate(1, 1);
  con.writeText("top");
  con.locate(24, 70);
  host.type(std::string(15, 'w') + "\r");
  inputText(con, "", false);
  // Wrapping past row 24 scrolled once, and the line end after the entry
  // once more.
  EXPECT_EQ(rowStart(22, 1), " ");
  // substr counts from 0, so offset 69 is column 70.
  EXPECT_EQ(row(22).substr(69, 11), std::string(11, 'w'));
  EXPECT_EQ(rowStart(23, 5), "wwww ");
  EXPECT_EQ(rowStart(24, 1), " ");
  EXPECT_EQ(rowStart(1, 3), "   ") << "row 1 scrolled off";
  EXPECT_EQ(con.screen().row(), 24);
}

// The prompt's 5 and the entry's 75 characters fill the row and leave the wrap pending. Enter must
// resolve it without a second move down, so the cursor is on row 6, not 7.
TEST_F(InputTest, EntryFillingARowExactlyTakesOneLineEnd) {
  host.type(std::string(75, 'z') + "\r");
  con.locate(5, 1);
  inputText(con, "12345", false);
  EXPECT_EQ(con.screen().row(), 6);
  EXPECT_EQ(con.screen().column(), 1);
}

// A single number is not enough for a pair, so the first answer is rejected and both values are
// asked for again. The blank after the comma is ignored. With the entry on row 19, the message
// takes row 21 and the new prompt row 22.
TEST_F(InputTest, TwoIntegersOnOneLine) {
  host.type("3\r3, 12\r");
  con.locate(19, 1);
  auto [a, b] = inputIntegerPair(con, "ROW OF BOX (1-22), COLUMN         ", true);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 12);
  EXPECT_EQ(rowStart(21, 15), "Redo from start");
  EXPECT_EQ(rowStart(22, 34), "ROW OF BOX (1-22), COLUMN         ");
}

}  // namespace
}  // namespace keltun
