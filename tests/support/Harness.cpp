/*
 * Runs screens one after another until one returns End or the scripted host throws ScriptEnded
 * because its keys are used up.
 */
#include "support/Harness.h"

namespace keltun::testing {

std::vector<Next> Harness::runScreens(Next first) {
  std::vector<Next> started;
  Next next = first;
  try {
    while (next != ScreenId::End) {
      // Noted before it runs, so a screen cut short by the script's end is listed too.
      started.push_back(next);
      next = runScreen(next, con, file);
    }
  } catch (const HeadlessHost::ScriptEnded&) {
  }
  con.flush();
  return started;
}

Next Harness::run(Next first) {
  Next next = first;
  try {
    while (next != ScreenId::End) next = runScreen(next, con, file);
  } catch (const HeadlessHost::ScriptEnded&) {
  }
  con.flush();
  return next;
}

std::optional<int> Harness::runProgram() {
  try {
    const int status = keltun::runProgram(con, file);
    return status;
  } catch (const HeadlessHost::ScriptEnded&) {
    con.flush();
    return std::nullopt;
  }
}

}  // namespace keltun::testing
