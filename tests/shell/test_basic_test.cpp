// The test BASIC itself: each rule it follows, on a few lines, and every
// golden saved file within the statements it knows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Basic.h"
#include "support/Harness.h"

namespace keltun {
namespace {

using testing::BasicError;
using testing::runBasic;

// Text goes through cp, so a line may hold any glyph that cp437 has. The last line gets its CR LF
// too: runBasic refuses a file whose last line lacks one, as RefusesWhatItDoesNotKnow checks.
std::string program(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (auto l : lines) out += testing::cp(l) + "\r\n";
  return out;
}

struct Case {
  const char* name;
  std::string file;
  std::vector<std::pair<int, std::string>> rows;  // row, its text from column 1 (the rest blank)
  int row, column;                                // the cursor afterwards
  // Left empty, it asserts that no statement was cut short.
  std::vector<std::string> skipped = {};
};

TEST(BasicInterpreter, EachRuleOnAFewLines) {
  // Some expectations worked out: STRING$(3, 300) draws code 300 - 256 = 44, a comma, three times.
  // After "A" in column 1 the next zone of 14 starts at column 15. From column 78, "AB" takes
  // 78-79, and "CDE" would need 80-82, so it moves whole to row 2.
  const Case cases[] = {
      {"a trailing ; keeps the line", program({"CLS", "PRINT \"AB\";", "PRINT \"C\""}), {{1, "ABC"}}, 2, 1},
      {"; and nothing between items", program({"PRINT \"A\"; \"B\"\"C\"CHR$(68)"}), {{1, "ABCD"}}, 2, 1},
      {"a comma goes to the next zone of 14",
       program({"PRINT \"A\", \"B\""}),
       {{1, "A             B"}},
       2,
       1},
      {"numbers with their sign or a blank", program({"PRINT 5; -3"}), {{1, " 5 -3"}}, 2, 1},
      {"STRING$ takes the low byte; SPACE$",
       program({"PRINT STRING$(3, 300); SPACE$(2); \"X\""}),
       {{1, ",,,  X"}},
       2,
       1},
      {"an item that does not fit starts the next row",
       program({"LOCATE 1, 78: PRINT \"AB\"; \"CDE\""}),
       {{1, std::string(77, ' ') + "AB"}, {2, "CDE"}},
       3,
       1},
      {"a FOR loop, with its name in any case",
       program({"FOR side = 2 TO 3", "LOCATE SIDE, 1: PRINT \"X\"", "NEXT"}),
       {{2, "X"}, {3, "X"}},
       4,
       1},
      {"a FOR loop whose start is past its end runs no time",
       program({"FOR I% = 5 TO 4", "PRINT \"NO\"", "NEXT", "PRINT \"YES\""}),
       {{1, "YES"}},
       2,
       1},
      {"string variables and +", program({"s$ = CHR$(65) + \"B\"", "PRINT s$; S$"}), {{1, "ABAB"}}, 2, 1},
      {"an illegal call skips the rest of its statement only",
       program({"PRINT \"A\"; SPACE$(-1); \"B\"", "LOCATE 0, 1: PRINT \"C\""}),
       {{1, "AC"}},
       2,
       1,
       {"PRINT \"A\"; SPACE$(-1); \"B\"", "LOCATE 0, 1"}},
      {"CLS after writing", program({"PRINT \"A\"", "CLS", "PRINT \"B\""}), {{1, "B"}}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::BasicRun run = runBasic(c.file);
    // All rows are compared, not just the listed ones, so a stray character anywhere on the screen
    // fails the case.
    for (int r = 1; r <= kRows; ++r) {
      std::string want(kCols, ' ');
      // The text overwrites blanks from column 1, so the row stays 80 long as long as the text is
      // no longer than that.
      for (const auto& [row, text] : c.rows)
        if (row == r) want.replace(0, text.size(), text);
      EXPECT_EQ(testing::rowBytes(run.frame, r), want) << "row " << r;
    }
    EXPECT_EQ(run.row, c.row);
    EXPECT_EQ(run.column, c.column);
    EXPECT_EQ(run.skipped, c.skipped);
  }
}

TEST(BasicInterpreter, ColoursAndBells) {
  // Code 7 rings and takes up no cell, so the "A" after three of them still lands in column 1,
  // where the colours are read.
  const testing::BasicRun run = runBasic(program({"COLOR 14, 1", "PRINT STRING$(3, 7); \"A\""}));
  EXPECT_EQ(run.bells, 3u);
  EXPECT_EQ(testing::fgOf(run.frame, 1, 1), 14);
  EXPECT_EQ(testing::bgOf(run.frame, 1, 1), 1);
}

TEST(BasicInterpreter, RefusesWhatItDoesNotKnow) {
  // In order: an unknown statement, a last line without CR LF, a bare LF inside a line, a string
  // left open, NEXT without FOR, FOR without NEXT (even though 2 TO 1 would run no time), and one
  // argument too many.
  for (const char* file : {"GOTO 10\r\n", "PRINT \"A\"", "PRINT \"A\nB\"\r\n", "PRINT \"open\r\n", "NEXT\r\n",
                           "FOR I = 2 TO 1\r\n", "PRINT CHR$(1, 2)\r\n"})
    EXPECT_THROW(runBasic(file), BasicError) << file;
}

// Every statement of every golden saved file is one it knows.
TEST(BasicInterpreter, RunsEveryGoldenSavedFile) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KELTUN_GOLDEN_DIR)) {
    if (entry.path().extension() != ".bas") continue;
    ++files;
    const std::string bytes = testing::readFile(entry.path());
    // The first run reports a refused statement, the second one that was accepted but cut short by
    // an illegal call.
    EXPECT_NO_THROW(runBasic(bytes)) << entry.path();
    EXPECT_TRUE(runBasic(bytes).skipped.empty()) << entry.path();
  }
  // Without a count, a directory with no saved files would pass with nothing run.
  EXPECT_GE(files, 5);
}

}  // namespace
}  // namespace keltun
