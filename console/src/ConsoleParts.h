#pragma once
// The console's parts, for the console's own code: typed input edits on the
// screen itself and takes a paste whole. Screens outside the console cannot
// include this.

#include "console/Console.h"

namespace keltun {

struct ConsoleParts {
  static Screen& screen(Console& con) { return con.screen_; }
  static Keyboard::Typed nextTyped(Console& con) { return con.keyboard_.nextTyped(); }
};

}  // namespace keltun
