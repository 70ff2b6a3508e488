/*
 * Plays the title sequence once, then runs screens one after another, each naming its successor in
 * the Next it returns. A Next can also carry a box length or a letter for the screen it names.
 * Ctrl+C and fatal errors arrive here as exceptions and become an exit status.
 */
#include "browse/Browse.h"
#include "builders/Builders.h"
#include "saving/Menus.h"
#include "shell/Shell.h"

namespace keltun {

Next runScreen(Next next, Console& con, CodeFile& file) {
  // No default: a screen added to ScreenId but not here is a compile warning.
  switch (next.screen) {
    case ScreenId::MainMenu: return MainMenu(con);
    case ScreenId::AsciiTour: return AsciiTour(con, file);
    case ScreenId::FullScreenBox: return FullScreenBox(con, file);
    case ScreenId::LocatedBox: return LocatedBox(con, file);
    case ScreenId::SpecialBoxGallery: return SpecialBoxGallery(con);
    case ScreenId::RollYourOwnMenu: return RollYourOwnMenu(con);
    case ScreenId::RollYourOwnBox: return RollYourOwnBox(con, file, next.length());
    case ScreenId::SpecialBox: return SpecialBox(con, file, next.letter());
    case ScreenId::RedoMenu: return RedoMenu(con);
    case ScreenId::ExitScreen: return ExitScreen(con);
    case ScreenId::End: return ScreenId::End;
  }
  return ScreenId::End;  // not a ScreenId: a value no screen returns
}

int runProgram(Console& con, CodeFile& file, RunEnd* how) {
  RunEnd ignored{};
  // A caller that passes no pointer still gives the exits below something to write to.
  RunEnd& end = how ? *how : ignored;
  try {
    con.clearScreen();
    TitleSequence(con);
    Next next = ScreenId::MainMenu;
    while (next != ScreenId::End) next = runScreen(next, con, file);
    con.flush();
    end = RunEnd::Closed;
    return 0;
  } catch (const ProgramExit& e) {
    // Whatever was printed before the break goes out before the status is returned.
    con.flush();
    end = RunEnd::Break;
    return e.status;
  } catch (const BasicError& e) {
    end = RunEnd::Error;
    return reportError(con, e);
  }
}

}  // namespace keltun
