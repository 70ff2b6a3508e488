/*
 * Runs the program as a chain of screens: runProgram shows the titles, then hands each returned
 * Next back to runScreen until one is End. runScreen turns the screen id into a function call, and
 * the call overloads adapt to that function's parameters. A ProgramExit or BasicError breaks the
 * chain and becomes an exit status in runProgram.
 */
#include "browse/Browse.h"
#include "builders/Builders.h"
#include "saving/Menus.h"
#include "shell/Shell.h"

namespace keltun {

namespace {

// A screen's function, called with what its parameters ask for. One whose
// parameters differ from its argument in KELTUN_SCREENS does not compile.
template <ScreenArgument argument>
Next call(Next (*screen)(Console&), Console& con, CodeFile& /*file*/, const Next& /*next*/) {
  static_assert(argument == ScreenArgument::None);
  return screen(con);
}
template <ScreenArgument argument>
Next call(Next (*screen)(Console&, CodeFile&), Console& con, CodeFile& file, const Next& /*next*/) {
  static_assert(argument == ScreenArgument::None);
  return screen(con, file);
}
template <ScreenArgument argument>
Next call(Next (*screen)(Console&, CodeFile&, int), Console& con, CodeFile& file, const Next& next) {
  static_assert(argument == ScreenArgument::Length);
  return screen(con, file, next.length());
}
template <ScreenArgument argument>
Next call(Next (*screen)(Console&, CodeFile&, char), Console& con, CodeFile& file, const Next& next) {
  static_assert(argument == ScreenArgument::Letter);
  return screen(con, file, next.letter());
}

}  // namespace

Next runScreen(Next next, Console& con, CodeFile& file) {
// The id names both the enumerator and the function, whose signature picks the call overload. End
// has no function, hence its own case below.
#define KELTUN_RUN_SCREEN(id, argument) \
  case ScreenId::id: return call<ScreenArgument::argument>(id, con, file, next);
  switch (next.screen) {
    KELTUN_SCREENS(KELTUN_RUN_SCREEN)
    case ScreenId::End: return ScreenId::End;
  }
#undef KELTUN_RUN_SCREEN
  return ScreenId::End;  // not a ScreenId: a value no screen returns
}

int runProgram(Console& con, CodeFile& file, RunEnd* how) {
  RunEnd ignored{};
  // With a local to bind to when how is null, the paths below assign end without a check.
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
    con.flush();
    end = RunEnd::Break;
    return e.status;
  } catch (const BasicError& e) {
    // No flush here, unlike the other two endings: reportError flushes on both of its paths.
    end = RunEnd::Error;
    return reportError(con, e);
  }
}

}  // namespace keltun
