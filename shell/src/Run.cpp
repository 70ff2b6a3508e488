#include "browse/Browse.h"
#include "builders/Builders.h"
#include "saving/Menus.h"
#include "shell/Shell.h"

namespace keltun {

Next runScreen(Next screen, Console& con, CodeFile& file) {
  switch (screen) {
    case Next::MainMenu: return MainMenu(con);
    case Next::AsciiTour: return AsciiTour(con, file);
    case Next::FullScreenBox: return FullScreenBox(con, file);
    case Next::LocatedBox: return LocatedBox(con, file);
    case Next::SpecialBoxGallery: return SpecialBoxGallery(con);
    case Next::RollYourOwnMenu: return RollYourOwnMenu(con);
    case Next::RollYourOwn2: return RollYourOwnBox(con, file, 2);
    case Next::RollYourOwn4: return RollYourOwnBox(con, file, 4);
    case Next::RollYourOwn8: return RollYourOwnBox(con, file, 8);
    case Next::RollYourOwn10: return RollYourOwnBox(con, file, 10);
    case Next::RedoMenu: return RedoMenu(con);
    case Next::ExitScreen: return ExitScreen(con);
    case Next::End: return Next::End;
    default: break;
  }
  const int design = static_cast<int>(screen) - static_cast<int>(Next::SpecialA);
  return SpecialBox(con, file, static_cast<char>('A' + design));
}

int runProgram(Console& con, CodeFile& file) {
  try {
    con.clearScreen();
    TitleSequence(con);
    Next next = Next::MainMenu;
    while (next != Next::End) next = runScreen(next, con, file);
    con.flush();
    return 0;
  } catch (const ProgramExit& e) {
    con.flush();
    return e.status;
  } catch (const BasicError& e) {
    return reportError(con, e);
  }
}

}  // namespace keltun
