// The roll-your-own box: n typed character codes make a pattern that is
// repeated along the top and bottom rows and stands at both ends of every
// side row. One builder; the four sizes differ only in their member.
#include <array>
#include <string>
#include <string_view>

#include "BuilderFlow.h"
#include "builders/Answers.h"
#include "builders/Builders.h"
#include "builders/SavedLine.h"
#include "console/Input.h"
#include "console/NumberText.h"

namespace keltun {

namespace {

struct Prompt {
  int row;  // at column 20
  std::string_view text;
};

struct Member {
  int size;
  int titleRow;  // at column 10
  std::string_view title;
  std::array<Prompt, 10> prompts;  // the first `size` are asked
  int selectionRow;                // at column 20
  std::string_view selectionLabel;
  int pauseBeforeDrawing;
  int repeats;                  // patterns across rows 1 and 23
  int sideBlanks;               // between the two patterns of a side row
  std::string_view savedClose;  // end of saved line 1
  int pauseAfterSaving;
};

// The 2-character prompts really do read "CHRARACTER".
constexpr std::array<Member, 4> kMembers{{
    {.size = 2,
     .titleRow = 8,
     .title = "     R O L L  Y O U R  O W N  B O X  FOR  2  C H A R A C T E R S     ",
     .prompts = {{{12, "1ST CHRARACTER  "}, {14, "2ND CHRARACTER  "}}},
     .selectionRow = 16,
     .selectionLabel = "BORDER SELECTION =  ",
     .pauseBeforeDrawing = 7,
     .repeats = 40,
     .sideBlanks = 76,
     .savedClose = ") ",
     .pauseAfterSaving = 2},
    {.size = 4,
     .titleRow = 6,
     .title = "     R O L L  Y O U R  O W N  B O X  FOR  4  C H A R A C T E R S     ",
     .prompts = {{{8, "1ST CHARACTER  "},
                  {10, "2ND CHARACTER  "},
                  {12, "3RD CHARACTER  "},
                  {14, "4TH CHARACTER  "}}},
     .selectionRow = 16,
     .selectionLabel = "BORDER SELECTION = ",
     .pauseBeforeDrawing = 7,
     .repeats = 20,
     .sideBlanks = 72,
     .savedClose = ")",
     .pauseAfterSaving = 3},
    {.size = 8,
     .titleRow = 3,
     .title = "     R O L L  Y O U R  O W N  B O X  FOR  8  C H A R A C T E R S     ",
     .prompts = {{{5, "1st CHARACTER  "},
                  {7, "2ND CHARACTER  "},
                  {9, "3RD CHARACTER  "},
                  {11, "4TH CHARACTER  "},
                  {13, "5th CHARACTER  "},
                  {15, "6th CHARACTER  "},
                  {17, "7th CHARACTER  "},
                  {19, "8th CHARACTER  "}}},
     .selectionRow = 21,
     .selectionLabel = "BORDER SELECTION  = ",
     .pauseBeforeDrawing = 10,
     .repeats = 10,
     .sideBlanks = 64,
     .savedClose = ")",
     .pauseAfterSaving = 3},
    {.size = 10,
     .titleRow = 2,
     .title = "     R O L L  Y O U R  O W N  B O X  FOR  10  C H A R A C T E R S     ",
     .prompts = {{{4, "1ST CHARACTER  "},
                  {6, "2ND CHARACTER  "},
                  {8, "3RD CHARACTER  "},
                  {10, "4TH CHARACTER  "},
                  {12, "5th CHARACTER  "},
                  {14, "6th CHARACTER  "},
                  {16, "7th CHARACTER  "},
                  {18, "8th CHARACTER  "},
                  {20, "9th CHARACTER   "},
                  {22, "10th CHARACTER  "}}},
     .selectionRow = 23,
     .selectionLabel = "BORDER SELECTION  = ",
     .pauseBeforeDrawing = 10,
     .repeats = 8,
     .sideBlanks = 60,
     .savedClose = ")",
     .pauseAfterSaving = 3},
}};

// Every row of the frame is exactly 80 columns wide.
constexpr bool fillsRows(const Member& m) {
  return m.repeats * m.size == 80 && m.sideBlanks + 2 * m.size == 80;
}
static_assert(fillsRows(kMembers[0]) && fillsRows(kMembers[1]) && fillsRows(kMembers[2]) &&
              fillsRows(kMembers[3]));

constexpr int kSideRows = 21;

const Member* memberFor(int size) {
  for (const Member& m : kMembers)
    if (m.size == size) return &m;
  return nullptr;
}

// Kept as typed, for the saved file; rounded to a code only where a
// character is made, so a code outside 0-255 fails each unit that uses it
// and one beyond the integer range ends the program with Overflow.
RollYourOwnAnswers ask(Console& con, ErrorTrap& trap, const Member& m) {
  RollYourOwnAnswers a;
  a.size = m.size;
  con.locate(m.titleRow, 10);
  con.setColor(Color::Black, Color::Yellow);
  con.writeLine(m.title);
  con.setColor(Color::LightGrey, Color::Black);

  for (int i = 0; i < m.size; ++i) {
    con.locate(m.prompts[i].row, 20);
    a.typed[i] = inputReal(con, m.prompts[i].text, false);
  }
  const auto character = [&](int i) { return charOf(toInteger(a.typed[i])); };

  con.locate(m.selectionRow, 20);
  trap.unit([&] {
    Statement line = con.print();
    line << m.selectionLabel;
    for (int i = 0; i < m.size; ++i) line << character(i);
    line << lineEnd;
  });
  con.pause(m.pauseBeforeDrawing);

  trap.unit([&] {
    std::string joined;
    for (int i = 0; i < m.size; ++i) joined += character(i);
    a.pattern = joined;
  });
  return a;
}

void draw(Console& con, ErrorTrap&, const RollYourOwnAnswers& a) {
  const Member* m = memberFor(a.size);
  if (!m) return;
  for (int k = 0; k < m->repeats; ++k) con.writeText(a.pattern);
  // The top row left its wrap pending, so the first side row starts on row 2.
  for (int k = 0; k < kSideRows; ++k)
    con.print() << a.pattern << spaces(m->sideBlanks) << a.pattern << lineEnd;
  for (int k = 0; k < m->repeats; ++k) con.writeText(a.pattern);
}

}  // namespace

std::vector<std::string> savedLines(const RollYourOwnAnswers& a) {
  const Member* m = memberFor(a.size);
  if (!m) return {};
  std::vector<LinePart> style{"style$ = CHR$(", a.typed[0]};
  for (int i = 1; i < m->size; ++i) style.insert(style.end(), {") + CHR$(", a.typed[i]});
  style.emplace_back(m->savedClose);
  const Digits repeats{m->repeats};
  return {
      savedLine(style),
      savedLine({"FOR roller = 1 TO ", repeats}),
      "PRINT style$;",
      "NEXT",
      savedLine({"FOR side = 1 TO ", Digits{kSideRows}}),
      savedLine({"PRINT style$; SPACE$(", Digits{m->sideBlanks}, "); style$"}),
      "NEXT",
      savedLine({"FOR low = 1 TO ", repeats}),
      "PRINT style$;",
      "NEXT",
  };
}

Next RollYourOwnBox(Console& con, CodeFile& file, int size) {
  const Member* m = memberFor(size);
  if (!m) return ScreenId::MainMenu;
  return runBuilder<RollYourOwnAnswers>(con, file,
                                        {.ask = [m](Console& c, ErrorTrap& trap) { return ask(c, trap, *m); },
                                         .draw = draw,
                                         .savedLines = savedLines,
                                         .pauseAfterSaving = m->pauseAfterSaving});
}

}  // namespace keltun
