#pragma once
// A headless run of the program through the shell's loop: a key script in,
// the screen and the saved file out. Keys are scripted on `host` (type,
// press); a screen is read as rows of glyphs or bytes and as colours
// (support/ConsoleHarness.h), from any frame the run showed.

#include <optional>
#include <vector>

#include "program/Next.h"
#include "shell/Shell.h"
#include "support/ScreenHarness.h"

namespace keltun::testing {

class Harness : public ScreenHarness {
 protected:
  // Runs screens from `first` until the script ends or the run does. Returns
  // the screen that was running when the script ran dry (or End).
  Next run(Next first);
  // The same run; every screen started, in order.
  std::vector<Next> runScreens(Next first);
  // The whole program from the title sequence; the exit status if it ended.
  std::optional<int> runProgram();
};

}  // namespace keltun::testing
