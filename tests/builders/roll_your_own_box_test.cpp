// The roll-your-own boxes: the prompt screen, the drawn frame and the saved
// file for each size, and what illegal, empty and control codes do.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "builders/Builders.h"
#include "console/Error.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::cp;

constexpr Ticks k2s = 36, k3s = 55, k7s = 127, k10s = 182;

// 80 blanks with each text (UTF-8) put at its column; cp437 bytes.
std::string layout(std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string row(80, ' ');
  for (auto [col, text] : parts) row.replace(static_cast<std::size_t>(col - 1), cp(text).size(), cp(text));
  return row;
}

// The save menu's panel covers columns 25-53 of rows 4-16; the box is
// checked around it.
bool underPanel(int r, int c) { return r >= 4 && r <= 16 && c >= 25 && c <= 53; }
std::string aroundPanel(std::string row, int r) {
  for (int c = 25; c <= 53; ++c)
    if (underPanel(r, c)) row[static_cast<std::size_t>(c - 1)] = '~';
  return row;
}

// Rows not given are blank.
using Screen25 = std::vector<std::pair<int, std::string>>;
std::string expectedRow(const Screen25& screen, int r) {
  for (const auto& [row, text] : screen)
    if (row == r) return text;
  return std::string(80, ' ');
}

// The frame of a printable pattern: rows 1 and 23 repeat it, rows 2-22 have
// it at both ends.
Screen25 frameOf(const std::string& pattern) {
  const int n = static_cast<int>(pattern.size());
  Screen25 s;
  s.emplace_back(1, testing::rep(80 / n, pattern));
  for (int r = 2; r <= 22; ++r)
    s.emplace_back(r, pattern + std::string(static_cast<std::size_t>(80 - 2 * n), ' ') + pattern);
  s.emplace_back(23, testing::rep(80 / n, pattern));
  return s;
}

std::string bas(const std::vector<std::string>& utf8Lines) {
  std::string out = "CLS\r\n";
  for (const auto& l : utf8Lines) out += cp(l) + "\r\n";
  return out;
}

const char* const kTitle2 = "     R O L L  Y O U R  O W N  B O X  FOR  2  C H A R A C T E R S     ";
const char* const kTitle4 = "     R O L L  Y O U R  O W N  B O X  FOR  4  C H A R A C T E R S     ";
const char* const kTitle8 = "     R O L L  Y O U R  O W N  B O X  FOR  8  C H A R A C T E R S     ";
const char* const kTitle10 = "     R O L L  Y O U R  O W N  B O X  FOR  10  C H A R A C T E R S     ";

struct Member {
  const char* name;
  int size;
  const char* keys;  // the typed answers
  Screen25 prompts;  // the screen during the pause before drawing
  std::string pattern;
  Ticks pauseBefore;
  std::vector<std::string> saved;
  Ticks pauseAfter;
};

const std::vector<Member>& members() {
  static const std::vector<Member> m = {
      {"2 characters",
       2,
       "219\r178\r",
       {{8, layout({{10, kTitle2}})},
        {12, layout({{20, "1ST CHRARACTER  219"}})},
        {14, layout({{20, "2ND CHRARACTER  178"}})},
        {16, layout({{20, "BORDER SELECTION =  █▓"}})}},
       cp("█▓"),
       k7s,
       {"style$ = CHR$( 219 ) + CHR$( 178 ) ", "FOR roller = 1 TO 40", "PRINT style$;", "NEXT",
        "FOR side = 1 TO 21", "PRINT style$; SPACE$(76); style$", "NEXT", "FOR low = 1 TO 40",
        "PRINT style$;", "NEXT"},
       k2s},
      {"4 characters",
       4,
       "219\r178\r177\r176\r",
       {{6, layout({{10, kTitle4}})},
        {8, layout({{20, "1ST CHARACTER  219"}})},
        {10, layout({{20, "2ND CHARACTER  178"}})},
        {12, layout({{20, "3RD CHARACTER  177"}})},
        {14, layout({{20, "4TH CHARACTER  176"}})},
        {16, layout({{20, "BORDER SELECTION = █▓▒░"}})}},
       cp("█▓▒░"),
       k7s,
       {"style$ = CHR$( 219 ) + CHR$( 178 ) + CHR$( 177 ) + CHR$( 176 )", "FOR roller = 1 TO 20",
        "PRINT style$;", "NEXT", "FOR side = 1 TO 21", "PRINT style$; SPACE$(72); style$", "NEXT",
        "FOR low = 1 TO 20", "PRINT style$;", "NEXT"},
       k3s},
      // Halves go to the even neighbour: 65.5 and 66.5 are both "B".
      {"8 characters",
       8,
       "65.5\r66.5\r254.5\r42\r223\r214\r223\r36\r",
       {{3, layout({{10, kTitle8}})},
        {5, layout({{20, "1st CHARACTER  65.5"}})},
        {7, layout({{20, "2ND CHARACTER  66.5"}})},
        {9, layout({{20, "3RD CHARACTER  254.5"}})},
        {11, layout({{20, "4TH CHARACTER  42"}})},
        {13, layout({{20, "5th CHARACTER  223"}})},
        {15, layout({{20, "6th CHARACTER  214"}})},
        {17, layout({{20, "7th CHARACTER  223"}})},
        {19, layout({{20, "8th CHARACTER  36"}})},
        {21, layout({{20, "BORDER SELECTION  = BB■*▀╓▀$"}})}},
       cp("BB■*▀╓▀$"),
       k10s,
       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one saved line, in two pieces
       {"style$ = CHR$( 65.5 ) + CHR$( 66.5 ) + CHR$( 254.5 ) + CHR$( 42 ) + CHR$( 223 ) + CHR$( 214 ) + "
        "CHR$( 223 ) + CHR$( 36 )",
        "FOR roller = 1 TO 10", "PRINT style$;", "NEXT", "FOR side = 1 TO 21",
        "PRINT style$; SPACE$(64); style$", "NEXT", "FOR low = 1 TO 10", "PRINT style$;", "NEXT"},
       k3s},
      // The last prompt stands on row 22: its rejected entry puts "Redo from
      // start" on row 24, and that line end and the retry's scroll the screen
      // twice, taking the title off the top.
      {"10 characters",
       10,
       "205\r205\r219\r219\r205\r205\r219\r219\r205\rabc\r205\r",
       {{2, layout({{20, "1ST CHARACTER  205"}})},
        {4, layout({{20, "2ND CHARACTER  205"}})},
        {6, layout({{20, "3RD CHARACTER  219"}})},
        {8, layout({{20, "4TH CHARACTER  219"}})},
        {10, layout({{20, "5th CHARACTER  205"}})},
        {12, layout({{20, "6th CHARACTER  205"}})},
        {14, layout({{20, "7th CHARACTER  219"}})},
        {16, layout({{20, "8th CHARACTER  219"}})},
        {18, layout({{20, "9th CHARACTER   205"}})},
        {20, layout({{20, "10th CHARACTER  abc"}})},
        {22, layout({{1, "Redo from start"}})},
        {23, layout({{1, "10th CHARACTER  205BORDER SELECTION  = ══██══██══"}})}},
       cp("══██══██══"),
       k10s,
       // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one saved line, in two pieces
       {"style$ = CHR$( 205 ) + CHR$( 205 ) + CHR$( 219 ) + CHR$( 219 ) + CHR$( 205 ) + CHR$( 205 ) + "
        "CHR$( 219 ) + CHR$( 219 ) + CHR$( 205 ) + CHR$( 205 )",
        "FOR roller = 1 TO 8", "PRINT style$;", "NEXT", "FOR side = 1 TO 21",
        "PRINT style$; SPACE$(60); style$", "NEXT", "FOR low = 1 TO 8", "PRINT style$;", "NEXT"},
       k3s},
  };
  return m;
}

// One headless run of a builder, with its own keys, screen and file.
struct BoxRun {
  testing::RecordingHost host;
  testing::TempDir dir;
  Console con{host};
  TempFileSlot temps;
  CodeFile file{temps, dir.path()};

  // Enters as the roll-your-own menu leaves: light green on black. The
  // builder's answer, or nothing when it was still waiting for a key.
  std::optional<Next> box(int size) {
    con.setColor(10, 0);
    try {
      return RollYourOwnBox(con, file, size);
    } catch (const HeadlessHost::ScriptEnded&) {
      return std::nullopt;
    }
  }
  const Frame& screen() { return con.frame(); }
  std::string saved() const { return testing::readFile(file.path()); }
  const Frame& prompts() const { return host.paused.at(0); }
};

void expectScreen(const Frame& f, const Screen25& expected, bool panel) {
  for (int r = 1; r <= kRows; ++r) {
    const std::string want = expectedRow(expected, r);
    if (panel)
      EXPECT_EQ(aroundPanel(testing::rowBytes(f, r), r), aroundPanel(want, r)) << "row " << r;
    else
      EXPECT_EQ(testing::rowBytes(f, r), want) << "row " << r;
  }
}

// Every cell the box drew, or left blank, is light grey on black.
void expectLightGrey(const Frame& f) {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      if (!underPanel(r, c)) {
        ASSERT_EQ(f.at(r, c).attr, 0x07) << r << "," << c;
      }
  EXPECT_EQ(f.border, 0);
}

TEST(RollYourOwnBox, PromptsThenTheFrame) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    BoxRun run;
    run.host.type(m.keys).type("3\r");  // back to the main menu from the save menu

    ASSERT_EQ(run.box(m.size), ScreenId::MainMenu);
    expectScreen(run.prompts(), m.prompts, false);
    EXPECT_EQ(run.host.pauseLengths.at(0), m.pauseBefore);
    expectScreen(run.screen(), frameOf(m.pattern), true);
    expectLightGrey(run.screen());
    EXPECT_EQ(run.saved(), "");
  }
}

TEST(RollYourOwnBox, PromptColours) {
  BoxRun run;
  run.host.type("219\r178\r");
  run.box(2);
  const auto attr = [&](int r, int c) { return run.prompts().at(r, c).attr; };
  EXPECT_EQ(attr(8, 10), 0x60);  // black on brown
  EXPECT_EQ(attr(8, 78), 0x60);
  EXPECT_EQ(attr(8, 9), 0x0A);  // cleared in the entry colours
  EXPECT_EQ(attr(12, 20), 0x07);
  EXPECT_EQ(attr(12, 37), 0x07);  // the echo
  EXPECT_EQ(attr(16, 41), 0x07);
  EXPECT_EQ(attr(16, 42), 0x0A);
}

// An illegal code fails every unit that makes a character of it: the label
// keeps the characters before it and gets no line end, and the pattern stays
// empty, so only the side rows' blanks are written.
struct IllegalCase {
  const char* name;
  int size;
  const char* keys;
  std::string selection;  // on row 16 from column 20
  std::string savedFirst;
};
const std::vector<IllegalCase> kIllegal = {
    {"255.5 rounds to 256", 2, "65\r255.5\r", "BORDER SELECTION =  A",
     "style$ = CHR$( 65 ) + CHR$( 255.5 ) "},
    {"negative first", 2, "-1\r65\r", "BORDER SELECTION =  ", "style$ = CHR$(-1 ) + CHR$( 65 ) "},
    {"lowest integer", 2, "-32768.4\r65\r", "BORDER SELECTION =  ", "style$ = CHR$(-32768.4 ) + CHR$( 65 ) "},
    {"third of four", 4, "65\r66\r300\r67\r", "BORDER SELECTION = AB",
     "style$ = CHR$( 65 ) + CHR$( 66 ) + CHR$( 300 ) + CHR$( 67 )"},
};

TEST(RollYourOwnBox, IllegalCodeLeavesTheScreenBlank) {
  for (const IllegalCase& c : kIllegal) {
    SCOPED_TRACE(c.name);
    BoxRun run;
    run.host.type(c.keys).type("3\r");

    ASSERT_EQ(run.box(c.size), ScreenId::MainMenu);
    EXPECT_EQ(testing::rowBytes(run.prompts(), 16), layout({{20, c.selection}}));
    EXPECT_EQ(run.prompts().cursorRow, 16);  // no line end
    EXPECT_EQ(run.prompts().cursorCol, 20 + static_cast<int>(c.selection.size()));
    expectScreen(run.screen(), {}, true);
    expectLightGrey(run.screen());
  }
}

TEST(RollYourOwnBox, CodeBeyondTheIntegerRangeIsFatal) {
  BoxRun run;
  run.host.type("65\r32767.5\r");
  run.con.setColor(10, 0);
  try {
    RollYourOwnBox(run.con, run.file, 2);
    FAIL() << "no error";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.code(), err::Overflow);
  }
  EXPECT_EQ(testing::rowBytes(run.screen(), 16), layout({{20, "BORDER SELECTION =  A"}}));
  EXPECT_TRUE(run.host.paused.empty());  // it never got to the pause
}

TEST(RollYourOwnBox, EmptyAnswerIsCodeZero) {
  BoxRun run;
  run.host.type("\r65\r").type("3\r");
  ASSERT_EQ(run.box(2), ScreenId::MainMenu);
  EXPECT_EQ(run.prompts().at(16, 40).ch, 0);
  EXPECT_EQ(run.prompts().at(16, 41).ch, 'A');
  const Frame& f = run.screen();
  for (const int c : {1, 3, 79}) EXPECT_EQ(f.at(1, c).ch, 0);
  for (const int c : {2, 4, 80}) EXPECT_EQ(f.at(1, c).ch, 'A');
  EXPECT_EQ(f.at(2, 1).ch, 0);
  EXPECT_EQ(f.at(22, 80).ch, 'A');
  EXPECT_EQ(f.at(23, 79).ch, 0);
}

// Code 13 breaks the line wherever the pattern is written: each side row
// takes three screen rows, and the frame scrolls off the top.
TEST(RollYourOwnBox, CarriageReturnInThePattern) {
  BoxRun run;
  run.host.type("65\r66\r67\r68\r69\r70\r71\r72\r73\r13\r").type("3\r");
  ASSERT_EQ(run.box(10), ScreenId::MainMenu);

  // The selection line's 13 and its own line end scroll once.
  Screen25 prompts = {{1, layout({{10, kTitle10}})}, {22, layout({{20, "BORDER SELECTION  = ABCDEFGHI"}})}};
  const char* const texts[] = {"1ST CHARACTER  65", "2ND CHARACTER  66", "3RD CHARACTER  67",
                               "4TH CHARACTER  68", "5th CHARACTER  69", "6th CHARACTER  70",
                               "7th CHARACTER  71", "8th CHARACTER  72", "9th CHARACTER   73",
                               "10th CHARACTER  13"};
  for (int i = 0; i < 10; ++i) prompts.emplace_back(3 + 2 * i, layout({{20, texts[i]}}));
  expectScreen(run.prompts(), prompts, false);

  // The last five side rows and the eight bottom patterns remain.
  Screen25 frame;
  for (int k = 0; k < 5; ++k) {
    frame.emplace_back(1 + 3 * k, layout({{1, "ABCDEFGHI"}}));
    frame.emplace_back(2 + 3 * k, layout({{61, "ABCDEFGHI"}}));
  }
  for (int r = 16; r <= 23; ++r) frame.emplace_back(r, layout({{1, "ABCDEFGHI"}}));
  expectScreen(run.screen(), frame, true);
}

// Choice 1 of the save menu opens the file; the builder writes its ten lines,
// closes it and pauses.
TEST(RollYourOwnBox, SavesTenLines) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    BoxRun run;
    run.host.type(m.keys).type("1\r");
    ASSERT_EQ(run.box(m.size), ScreenId::MainMenu);
    EXPECT_EQ(run.saved(), bas(m.saved));
    EXPECT_FALSE(run.file.isOpen());
    EXPECT_EQ(run.host.pauseLengths.back(), m.pauseAfter);
  }
}

TEST(RollYourOwnBox, SavesValuesAsTyped) {
  for (const IllegalCase& c : kIllegal) {
    SCOPED_TRACE(c.name);
    BoxRun run;
    run.host.type(c.keys).type("1\r");
    ASSERT_EQ(run.box(c.size), ScreenId::MainMenu);
    const std::string file = run.saved();
    EXPECT_EQ(file.substr(0, file.find("\r\n", 5) + 2), "CLS\r\n" + c.savedFirst + "\r\n");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 11);
  }
  BoxRun run;
  run.host.type("\r65\r").type("1\r");
  ASSERT_EQ(run.box(2), ScreenId::MainMenu);
  const std::string start = "CLS\r\nstyle$ = CHR$( 0 ) + CHR$( 65 ) \r\nFOR";
  EXPECT_EQ(run.saved().substr(0, start.size()), start);
}

}  // namespace
}  // namespace keltun
