#pragma once
// The flow that every box builder runs over its own answers struct:
//
//   clear, [suggestions], ask   the prompt screen (none for a special box)
//   clear, draw, [pause]        the box, in the caller's colours
//   save menu                   another screen unless the user saves
//   open, saved lines, close,   TESTBOX.BAS, each line its own unit of work
//   [pause]
//   main menu
//
// A builder is three functions of its answers: `ask` returns them, `draw`
// and `savedLines` take them.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "program/CodeFile.h"
#include "program/ErrorTrap.h"
#include "program/Next.h"

namespace keltun {

template <typename Answers>
struct Builder {
  bool suggestions = false;                            // the border suggestions open the prompt screen
  std::function<Answers(Console&, ErrorTrap&)> ask{};  // empty: no prompt screen
  void (*draw)(Console&, ErrorTrap&, const Answers&) = nullptr;  // on a cleared screen
  int pauseAfterDrawing = 0;                                     // seconds; 0 for none
  std::vector<std::string> (*savedLines)(const Answers&) = nullptr;
  int pauseAfterSaving = 0;
};

namespace flow {
void startPromptScreen(Console& con, bool suggestions);
// The pause and the save menu; the screen to go to unless the user saves.
std::optional<Next> offerSave(Console& con, int pauseAfterDrawing);
Next save(Console& con, CodeFile& file, ErrorTrap& trap, const std::vector<std::string>& lines,
          int pauseAfterSaving);
}  // namespace flow

// `answers` stand for a builder without a prompt screen.
template <typename Answers>
Next runBuilder(Console& con, CodeFile& file, const Builder<Answers>& b, Answers answers = {}) {
  ErrorTrap trap(file);
  if (b.ask) {
    flow::startPromptScreen(con, b.suggestions);
    answers = b.ask(con, trap);
  }
  con.clearScreen();
  b.draw(con, trap, answers);
  if (auto next = flow::offerSave(con, b.pauseAfterDrawing)) return *next;
  return flow::save(con, file, trap, b.savedLines(answers), b.pauseAfterSaving);
}

}  // namespace keltun
