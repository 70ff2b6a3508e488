#include "BuilderFlow.h"

#include "BorderSuggestions.h"
#include "saving/Menus.h"

namespace keltun {

Next runBuilder(Console& con, CodeFile& file, const BuilderFlow& flow) {
  ErrorTrap trap(file);
  if (flow.ask) {
    con.clearScreen();
    if (flow.suggestions) BorderSuggestions(con);
    flow.ask(trap);
  }

  con.clearScreen();
  flow.draw(trap);
  if (flow.pauseAfterDrawing > 0) con.pause(flow.pauseAfterDrawing);

  switch (SaveMenu(con)) {
    case SaveChoice::Save: break;
    case SaveChoice::Redo: return Next::RedoMenu;
    case SaveChoice::Back: return Next::MainMenu;
  }

  file.open();
  for (const std::string& line : flow.saved()) trap.unit([&] { file.writeLine(line); });
  trap.unit([&] { file.close(); });
  if (flow.pauseAfterSaving > 0) con.pause(flow.pauseAfterSaving);
  return Next::MainMenu;
}

}  // namespace keltun
