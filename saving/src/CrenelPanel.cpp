/*
 * Draws the panel shared by the save and redo menus and handles its prompt. A menu draws it once,
 * then loops over pickANumber, calling wrongNumber with the same promptRow after an entry it
 * doesn't know.
 */
#include "CrenelPanel.h"

#include "console/Input.h"

namespace keltun {

void drawCrenelPanel(Console& con, CrenelPanel lines, int firstRow) {
  int row = firstRow;
  for (std::string_view line : lines) {
    // Incremented first, so firstRow is the row above the panel: 3 puts the first line on row 4.
    con.locate(++row, crenel::kColumn);
    con.setColor(Color::Black, Color::Yellow, Color::Black);
    con.writeLine(line);
    con.setColor(Color::Yellow, Color::Black);
  }
}

namespace {
constexpr std::string_view kPrompt = "PICK A NUMBER   ";
constexpr std::string_view kWrong = "WRONG NUMBER; TRY AGAIN";
constexpr int kPromptCol = 30;
// Columns 28 to 50, inside the walls at 26 and 52; kWrong is also 23 characters, so this width
// wipes it.
constexpr int kBlankCol = 28, kBlankWidth = 23;
}  // namespace

std::string pickANumber(Console& con, int promptRow) {
  con.locate(promptRow, kPromptCol);
  con.setColor(Color::Black, Color::Yellow, Color::Black);
  std::string choice = inputText(con, kPrompt, false);
  con.setColor(Color::Yellow, Color::Black);
  return choice;
}

void wrongNumber(Console& con, int promptRow) {
  con.locate(promptRow + 1, kBlankCol);
  con.setColor(Color::Black, Color::Yellow);
  con.writeLine(kWrong);
  con.setColor(Color::Yellow, Color::Black);
  con.pause(2);
  con.locate(promptRow, kBlankCol);
  con.setColor(Color::Black, Color::Yellow);
  con.writeLine(spaces(kBlankWidth));
  con.locate(promptRow + 1, kBlankCol);
  con.writeLine(spaces(kBlankWidth));
  con.setColor(Color::Yellow, Color::Black);
}

}  // namespace keltun
