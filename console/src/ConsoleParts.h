#pragma once
// The console's parts, for the console's own code: typed input edits on the
// screen itself. Screens outside the console cannot include this.

#include "console/Console.h"

namespace keltun {

struct ConsoleParts {
  static Screen& screen(Console& con) { return con.screen_; }
};

}  // namespace keltun
