/*
 * Runs the steps around a builder's own drawing: clears for the prompts, then offers the save menu
 * and writes the lines if the user saves.
 */
#include "BuilderFlow.h"

#include "builders/BorderSuggestions.h"
#include "saving/Menus.h"

namespace keltun::flow {

void startPromptScreen(Console& con, bool suggestions) {
  con.clearScreen();
  if (suggestions) BorderSuggestions(con);
}

// An empty result means save; runBuilder returns a screen given here before making any saved
// lines.
std::optional<Next> offerSave(Console& con, int pauseAfterDrawing) {
  if (pauseAfterDrawing > 0) con.pause(pauseAfterDrawing);
  switch (SaveMenu(con)) {
    case SaveChoice::Save: return std::nullopt;
    case SaveChoice::Redo: return ScreenId::RedoMenu;
    case SaveChoice::Back: return ScreenId::MainMenu;
  }
  return ScreenId::MainMenu;
}

Next save(Console& con, CodeFile& file, ErrorTrap& trap, const std::vector<std::string>& lines,
          int pauseAfterSaving) {
  file.open();
  // A unit per line, so a failed one doesn't keep the rest or the close from running.
  for (const std::string& line : lines) trap.unit([&] { file.writeLine(line); });
  trap.unit([&] { file.close(); });
  if (pauseAfterSaving > 0) con.pause(pauseAfterSaving);
  return ScreenId::MainMenu;
}

}  // namespace keltun::flow
