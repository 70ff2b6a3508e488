#pragma once
// The flow that every box builder runs; a builder brings only its prompts,
// its drawing and its saved lines:
//
//   clear, [suggestions], ask   the prompt screen (none for a special box)
//   clear, draw, [pause]        the box, in the caller's colours
//   save menu                   another screen unless the user saves
//   open, saved lines, close,   TESTBOX.BAS, each line its own unit of work
//   [pause]
//   main menu

#include <functional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "program/CodeFile.h"
#include "program/ErrorTrap.h"
#include "program/Next.h"

namespace keltun {

struct BuilderFlow {
  bool suggestions = false;                           // the border suggestions open the prompt screen
  std::function<void(ErrorTrap&)> ask{};              // empty: no prompt screen
  std::function<void(ErrorTrap&)> draw{};             // on a cleared screen
  int pauseAfterDrawing = 0;                          // seconds; 0 for none
  std::function<std::vector<std::string>()> saved{};  // the lines after "CLS"
  int pauseAfterSaving = 0;
};

Next runBuilder(Console& con, CodeFile& file, const BuilderFlow& flow);

}  // namespace keltun
