// The save menu: a panel over the drawn box that offers to save it, to draw
// another, or to go back to the main menu.

#include <array>
#include <string>

#include "CrenelPanel.h"
#include "saving/Menus.h"

namespace keltun {

namespace {

// Rows 4 to 16.
constexpr std::array<std::string_view, 13> kPanel = {
    crenel::kBlank,
    " ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ "_cp,
    " ║ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ║ "_cp,
    crenel::kFramed,
    " ║   1 - SAVE BOX CHOICE   ║ "_cp,
    " ║   2 - REDO BOX CHOICE   ║ "_cp,
    " ║   3 - VORPA MAIN MENU   ║ "_cp,
    crenel::kFramed,
    crenel::kFramed,
    crenel::kFramed,
    crenel::kBottomMerlons,
    crenel::kBottomEdge,
    crenel::kBlank,
};
constexpr int kFirstRow = 3;

constexpr std::string_view kSaving = "... SAVING BOX";
constexpr std::string_view kBack = "... BACK TO VORPA MENU";
constexpr int kPromptRow = 12;

void message(Console& con, int col, std::string_view text) {
  con.locate(kPromptRow + 1, col);
  con.setColor(Color::Black, Color::Yellow);
  con.writeLine(text);
  con.setColor(Color::Yellow, Color::Black);
}

}  // namespace

SaveChoice SaveMenu(Console& con) {
  drawCrenelPanel(con, kPanel, kFirstRow);
  for (;;) {
    const std::string choice = pickANumber(con, kPromptRow);

    if (choice == "1") {
      message(con, 30, kSaving);
      con.pause(2);
      return SaveChoice::Save;
    }
    if (choice == "2") return SaveChoice::Redo;
    if (choice == "3") {
      message(con, 29, kBack);
      con.pause(2);
      return SaveChoice::Back;
    }
    wrongNumber(con, kPromptRow);
  }
}

}  // namespace keltun
