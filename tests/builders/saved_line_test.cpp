// Saved lines from their parts, and each builder's lines from its answers:
// plain values in, the file's lines out, with no screen in between.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "builders/Answers.h"
#include "builders/SavedLine.h"

namespace keltun {
namespace {

// Literals, string_view and std::string go in unchanged, while a typed number gets a sign place in
// front and a blank behind. So 219 becomes " 219 " and -5 becomes "-5 ", its minus taking the
// place of the leading blank. Only Digits leaves both out.
TEST(SavedLine, PartsJoinWithNothingBetween) {
  const std::string name = "style$";
  const struct {
    const char* name;
    std::string got;
    std::string want;
  } cases[] = {
      {"no parts", savedLine({}), ""},
      {"texts as they are", savedLine({"PRINT ", std::string_view("STRING$("), name}),
       "PRINT STRING$(style$"},
      {"a typed integer in its number text", savedLine({"STRING$(160,", 219, ")"}), "STRING$(160, 219 )"},
      {"a negative number puts its sign after the comma", savedLine({"STRING$(160,", -5, ")"}),
       "STRING$(160,-5 )"},
      {"zero keeps its sign place", savedLine({"(", 0, ")"}), "( 0 )"},
      {"a typed real in its number text", savedLine({"CHR$(", 65.5f, ")"}), "CHR$( 65.5 )"},
      {"a constant of the statement is bare digits", savedLine({"STRING$(", Digits{160}, ","}),
       "STRING$(160,"},
      {"cp437 bytes pass through", savedLine({"\xC9\xCD"}), "\xC9\xCD"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

using Lines = std::vector<std::string>;

// The box fills an 80-column screen: STRING$(160) covers two whole rows, and each of the 19 side
// rows is 6 + 68 + 6 = 80 characters. Only the code varies between cases, and it stands four times
// in the lines.
TEST(SavedLines, FullScreenBoxCarriesTheCodeAsTyped) {
  const struct {
    const char* name;
    FullScreenAnswers answers;
    Lines want;
  } cases[] = {
      {"a block",
       {219},
       {"PRINT STRING$(160, 219 )", "FOR I% = 3 TO 21",
        "PRINT STRING$(6, 219 ); SPACE$(68); STRING$(6, 219 )", "NEXT", "PRINT STRING$(160, 219 )"}},
      {"a code past 255, not its low byte",
       {300},
       {"PRINT STRING$(160, 300 )", "FOR I% = 3 TO 21",
        "PRINT STRING$(6, 300 ); SPACE$(68); STRING$(6, 300 )", "NEXT", "PRINT STRING$(160, 300 )"}},
      {"a negative code, its sign in the sign place",
       {-5},
       {"PRINT STRING$(160,-5 )", "FOR I% = 3 TO 21", "PRINT STRING$(6,-5 ); SPACE$(68); STRING$(6,-5 )",
        "NEXT", "PRINT STRING$(160,-5 )"}},
  };
  for (const auto& c : cases) EXPECT_EQ(savedLines(c.answers), c.want) << c.name;
}

// The blanks between the walls are the width less two walls of 3, so 40 gives 34, 4 gives -2 and 0
// gives -6, with no clamping. The uneven spacing is part of the expected text: "FOR I% = " ends in
// a blank of its own, and the number's sign place adds a second.
TEST(SavedLines, LocatedBoxWritesEveryValueAsTyped) {
  const struct {
    const char* name;
    LocatedAnswers answers;
    Lines want;
  } cases[] = {
      {"the example",
       {.width = 40, .code = 219, .top = 5, .left = 10, .bottom = 12},
       {"LOCATE 5 , 10 : PRINT STRING$( 40 , 219 )", "FOR I% =  5  + 1 TO 12  - 1",
        "LOCATE I%, 10 : PRINT STRING$(3, 219 ); SPACE$( 34 ); STRING$(3, 219 )", "NEXT",
        "LOCATE 12 ,  10 : PRINT STRING$( 40 ,  219 )"}},
      {"narrower than both walls: the blanks go negative",
       {.width = 4, .code = 35, .top = 3, .left = 5, .bottom = 6},
       {"LOCATE 3 , 5 : PRINT STRING$( 4 , 35 )", "FOR I% =  3  + 1 TO 6  - 1",
        "LOCATE I%, 5 : PRINT STRING$(3, 35 ); SPACE$(-2 ); STRING$(3, 35 )", "NEXT",
        "LOCATE 6 ,  5 : PRINT STRING$( 4 ,  35 )"}},
      {"nothing typed: every value 0",
       {},
       {"LOCATE 0 , 0 : PRINT STRING$( 0 , 0 )", "FOR I% =  0  + 1 TO 0  - 1",
        "LOCATE I%, 0 : PRINT STRING$(3, 0 ); SPACE$(-6 ); STRING$(3, 0 )", "NEXT",
        "LOCATE 0 ,  0 : PRINT STRING$( 0 ,  0 )"}},
  };
  for (const auto& c : cases) EXPECT_EQ(savedLines(c.answers), c.want) << c.name;
}

TEST(SavedLines, RollYourOwnBoxNamesEachCodeAsTyped) {
  // The loop lines depend on the style's length alone: repeats is 80 / size and blanks is 80 - 2 *
  // size. Two codes give 40 and 76, ten give 8 and 60, so each row comes to 80 columns.
  const auto loops = [](int repeats, int blanks) {
    const std::string n = std::to_string(repeats);
    return Lines{"FOR roller = 1 TO " + n,
                 "PRINT style$;",
                 "NEXT",
                 "FOR side = 1 TO 21",
                 "PRINT style$; SPACE$(" + std::to_string(blanks) + "); style$",
                 "NEXT",
                 "FOR low = 1 TO " + n,
                 "PRINT style$;",
                 "NEXT"};
  };
  // Puts the style$ line, the only one that holds the typed codes, in front of the loop lines.
  const auto file = [&](std::string first, int repeats, int blanks) {
    Lines l{std::move(first)};
    for (std::string& s : loops(repeats, blanks)) l.push_back(std::move(s));
    return l;
  };
  const struct {
    const char* name;
    int size;
    // Entries left out of a list are zero, but only the first `size` of them may reach the style$
    // line, so the case of two codes expects no CHR$( 0 ).
    std::array<float, 10> typed;
    Lines want;
  } cases[] = {
      {"two codes; the first line ends in a blank",
       2,
       {219, 178},
       file("style$ = CHR$( 219 ) + CHR$( 178 ) ", 40, 76)},
      {"four codes, a real and a negative one",
       4,
       {65.5f, -1, 300, 67},
       file("style$ = CHR$( 65.5 ) + CHR$(-1 ) + CHR$( 300 ) + CHR$( 67 )", 20, 72)},
      {"eight codes",
       8,
       {1, 2, 3, 4, 5, 6, 7, 8},
       file("style$ = CHR$( 1 ) + CHR$( 2 ) + CHR$( 3 ) + CHR$( 4 ) + CHR$( 5 ) + CHR$( 6 ) + CHR$( 7 ) + "
            "CHR$( 8 )",
            10, 64)},
      {"ten codes",
       10,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 10},
       file("style$ = CHR$( 0 ) + CHR$( 0 ) + CHR$( 0 ) + CHR$( 0 ) + CHR$( 0 ) + CHR$( 0 ) + CHR$( 0 ) + "
            "CHR$( 0 ) + CHR$( 0 ) + CHR$( 10 )",
            8, 60)},
      {"no such size", 3, {}, {}},
  };
  for (const auto& c : cases) {
    RollYourOwnAnswers a;
    a.size = c.size;
    a.typed = c.typed;
    EXPECT_EQ(savedLines(a), c.want) << c.name;
  }
}

// Lower case is refused here although the gallery takes either case, because the gallery turns the
// key into a capital before it names a design.
TEST(SavedLines, SpecialBoxHasLinesForItsTwelveLettersOnly) {
  for (char letter = 'A'; letter <= 'L'; ++letter) {
    const Lines lines = savedLines(SpecialAnswers{letter});
    EXPECT_FALSE(lines.empty()) << letter;
  }
  // '@' and 'M' are the direct neighbours of 'A' and 'L', so a range that is off by one at either
  // end fails here.
  for (char letter : {'\0', '@', 'M', 'a'}) EXPECT_TRUE(savedLines(SpecialAnswers{letter}).empty()) << letter;
}

}  // namespace
}  // namespace keltun
