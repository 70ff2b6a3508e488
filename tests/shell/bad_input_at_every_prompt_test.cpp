// Bad input at every prompt of the program: letters, a 256th character,
// huge numbers, commas, control keys and pasted escape sequences. Each gets
// the answer typed input gives for its kind of prompt, the prompt is asked
// again, a good answer then goes on as usual, and nothing crashes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/Error.h"
#include "support/Harness.h"

namespace keltun {
namespace {

using testing::Harness;

enum class Kind { Integer, Pair, Real, Text };

struct Prompt {
  const char* name;
  Next start;
  const char* reach;  // keys that lead from `start` to the prompt
  Kind kind;
  const char* good;      // an answer that the prompt accepts
  const char* nextText;  // shown once the good answer is taken
};

const std::vector<Prompt>& prompts() {
  static const std::vector<Prompt> all = {
      {"CloseUp", ScreenId::AsciiTour, " Z", Kind::Real, "65\r", "M or m for menu"},
      {"FullScreenBox", ScreenId::FullScreenBox, "", Kind::Integer, "219\r", "PICK A NUMBER"},
      {"LocatedWidth", ScreenId::LocatedBox, "", Kind::Integer, "40\r", "ASCII NUMBER FOR BORDER (1-254)"},
      {"LocatedBorder", ScreenId::LocatedBox, "40\r", Kind::Integer, "219\r", "ROW OF BOX (1-22), COLUMN"},
      {"LocatedRowColumn", ScreenId::LocatedBox, "40\r219\r", Kind::Pair, "5,10\r", "DEPTH IN ROWS  (3-22)"},
      {"LocatedDepth", ScreenId::LocatedBox, "40\r219\r5,10\r", Kind::Integer, "12\r", "PICK A NUMBER"},
      {"SaveMenu", ScreenId::FullScreenBox, "219\r", Kind::Text, "3\r",
       "SELECT AN OPTION BY PRESSING ITS LETTER"},
      {"RedoMenu", ScreenId::FullScreenBox, "219\r2\r", Kind::Text, "1\r", "SELECT ANY ASCII CHARACTER"},
      {"RollYourOwn", Next::rollYourOwn(2), "", Kind::Real, "219\r", "2ND CHRARACTER"},
  };
  return all;
}

// What a prompt answers to an entry it cannot take.
enum class Answer { Redo, Overflow, TypeMismatch, WrongNumber };

struct BadInput {
  const char* name;
  std::vector<KeyEvent> keys;
  Answer integer, pair, real, text;
  int bells = 0;  // at least this many
};

std::vector<KeyEvent> typed(std::string_view s) {
  std::vector<KeyEvent> v;
  for (char c : s) v.push_back(KeyEvent::ch(static_cast<std::uint8_t>(c)));
  return v;
}
std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr KeyEvent kUp = KeyEvent::ext(72), kF1 = KeyEvent::ext(59), kAltX = KeyEvent::ext(45);
constexpr auto R = Answer::Redo, O = Answer::Overflow, T = Answer::TypeMismatch, W = Answer::WrongNumber;

const std::vector<BadInput>& badInputs() {
  static const std::vector<BadInput> all = {
      {"Letters", typed("abc\r"), R, R, R, W},
      // The 256th digit is refused with the bell; 255 nines overflow every kind of number.
      {"TwoHundredFiftySixCharacters", typed(std::string(256, '9') + "\r"), O, O, O, W, 1},
      {"BeyondSinglePrecision", typed("1E39\r"), O, O, O, W},
      {"TwentyDigits", typed("99999999999999999999\r"), O, O, Answer::Redo, W},
      {"JustOverTheIntegers", typed("32768\r"), O, O, Answer::Redo, W},
      {"Commas", typed("1,2,3\r"), R, R, R, R},
      {"LoneComma", typed(",\r"), R, R, R, R},
      {"TypeMarkOnAFraction", typed("12.5%\r"), T, T, T, W},
      // Ctrl+A has no editing action and goes into the entry like a letter.
      {"ControlCharacter", typed(std::string{'6', '\x01', '5', '\r'}), R, R, R, W},
      // Esc erases what came before it; the rest of the pasted sequence is text.
      {"PastedEscapeSequence", typed("12\x1b[A\r"), R, R, R, W},
      {"PastedMouseReport", typed("\x1b[<0;12;5M\r"), R, R, R, W},
      // Keys the editor refuses ring the bell and leave the entry alone.
      {"RefusedKeys",
       std::vector<KeyEvent>{kUp, kAltX, KeyEvent::ch(7), KeyEvent::ch(12), kF1} + typed("x\r"), R, R, R, W,
       4},
  };
  return all;
}

// "Real" entries that are fine as reals but not as integers are left out.
bool applies(const BadInput& b, Kind k) {
  const std::string name = b.name;
  return !(k == Kind::Real && (name == "TwentyDigits" || name == "JustOverTheIntegers"));
}

Answer answerFor(const BadInput& b, Kind k) {
  switch (k) {
    case Kind::Integer: return b.integer;
    case Kind::Pair: return b.pair;
    case Kind::Real: return b.real;
    case Kind::Text: return b.text;
  }
  return b.integer;
}

struct Case {
  const Prompt* prompt;
  const BadInput* bad;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.prompt->name << ", " << c.bad->name; }

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const Prompt& p : prompts())
    for (const BadInput& b : badInputs())
      if (applies(b, p.kind)) all.push_back({&p, &b});
  return all;
}

class BadInputAtPrompt : public Harness, public ::testing::WithParamInterface<Case> {
 protected:
  // Every row of every frame the program showed, in order.
  std::string everythingShown() {
    std::string out;
    for (const auto& shot : host.shots)
      for (int r = 1; r <= kRows; ++r) out += testing::rowText(shot.frame, r) + "\n";
    return out;
  }
};

TEST_P(BadInputAtPrompt, GetsItsAnswerAndTheFlowGoesOn) {
  const Prompt& p = *GetParam().prompt;
  const BadInput& b = *GetParam().bad;
  host.type(p.reach);
  for (KeyEvent k : b.keys) host.press(k);
  host.type(p.good);
  const int bellsBefore = host.bells();

  try {
    run(p.start);
  } catch (const BasicError& e) {
    FAIL() << "error " << e.code() << " (" << errorMessage(e.code()) << ") escaped";
  }

  const std::string shown = everythingShown();
  switch (answerFor(b, p.kind)) {
    case Answer::Redo:
      EXPECT_NE(shown.find("Redo from start"), std::string::npos);
      EXPECT_EQ(shown.find("Overflow"), std::string::npos);
      break;
    case Answer::Overflow:
      EXPECT_NE(shown.find("Overflow"), std::string::npos);
      EXPECT_NE(shown.find("Redo from start"), std::string::npos);
      break;
    case Answer::TypeMismatch:
      EXPECT_NE(shown.find("Type mismatch"), std::string::npos);
      EXPECT_EQ(shown.find("Overflow"), std::string::npos);
      EXPECT_NE(shown.find("Redo from start"), std::string::npos);
      break;
    case Answer::WrongNumber:
      EXPECT_NE(shown.find("WRONG NUMBER; TRY AGAIN"), std::string::npos);
      EXPECT_EQ(shown.find("Redo from start"), std::string::npos);
      break;
  }
  EXPECT_GE(host.bells() - bellsBefore, b.bells);
  EXPECT_NE(screenText().find(p.nextText), std::string::npos) << "the good answer after it was not taken:\n"
                                                              << screenText();
  EXPECT_TRUE(host.scriptDone());
  EXPECT_EQ(saved(), "") << "a refused entry saved something";
}

INSTANTIATE_TEST_SUITE_P(Prompts, BadInputAtPrompt, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.prompt->name) + "_" + info.param.bad->name;
                         });

// Entries that typed input accepts but the screen cannot use: the unit that
// needs the character is skipped, or the number cannot become a code at all.
class UnusableEntry : public Harness {
 protected:
  // cp437 bytes of n cells from row r, column c.
  static std::string cells(const Frame& f, int r, int c, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out.push_back(static_cast<char>(f.at(r, c + k).ch));
    return out;
  }
};

TEST_F(UnusableEntry, CloseUpOfACodeBeyondTheCharactersSkipsOnlyTheCharacters) {
  host.type(" Z300\r");
  run(ScreenId::AsciiTour);
  EXPECT_EQ(cells(con.frame(), 8, 24, 14), " 300  =       ");
  EXPECT_NE(row(10).find("M or m for menu"), std::string::npos);
}

TEST_F(UnusableEntry, RollYourOwnCodeBeyondTheCharactersShowsTheLabelOnly) {
  host.type("300\r65\r");
  run(Next::rollYourOwn(2));
  bool labelOnly = false;
  for (const auto& shot : host.shots) labelOnly |= cells(shot.frame, 16, 20, 22) == "BORDER SELECTION =    ";
  EXPECT_TRUE(labelOnly);
  EXPECT_NE(screenText().find("PICK A NUMBER"), std::string::npos) << "the builder went on to its save menu";
}

TEST_F(UnusableEntry, RealsBeyondTheIntegersWhereACodeIsNeededEndTheProgramWithOverflow) {
  struct Scenario {
    const char* name;
    const char* keys;
  };
  for (const Scenario& s : {Scenario{"close-up", "A Z1E20\r"}, Scenario{"roll your own", "E11E20\r2\r"}}) {
    SCOPED_TRACE(s.name);
    HeadlessHost h;
    testing::TempDir d;
    Console c(h);
    TempFileSlot temps;
    CodeFile f(temps, d.path());
    h.type(s.keys).type(" ");
    EXPECT_EQ(keltun::runProgram(c, f), 1);
    std::string shown;
    for (int r = 1; r <= kRows; ++r) shown += h.row(r) + "\n";
    EXPECT_NE(shown.find("Overflow in line 0 of module KELTUN   at address "), std::string::npos) << shown;
    EXPECT_NE(shown.find("Hit any key to return to system"), std::string::npos);
  }
}

TEST_F(UnusableEntry, RowAndColumnPromptWantsBothValues) {
  host.type("40\r219\r5\r5,10\r");
  run(ScreenId::LocatedBox);
  EXPECT_NE(screenText().find("Redo from start"), std::string::npos);
  EXPECT_NE(screenText().find("DEPTH IN ROWS"), std::string::npos);
}

}  // namespace
}  // namespace keltun
