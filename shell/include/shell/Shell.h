#pragma once
// The program: the title sequence, then one loop over the screen to run
// next until the closing screen ends the run.

#include <cstdint>

#include "console/Console.h"
#include "console/Error.h"
#include "program/CodeFile.h"
#include "program/Next.h"

namespace keltun {

void TitleSequence(Console& con);
Next MainMenu(Console& con);
Next ExitScreen(Console& con);

// Runs one screen and returns the next.
Next runScreen(Next screen, Console& con, CodeFile& file);

// How a run ended, for an edition that shows it.
enum class RunEnd : std::uint8_t {
  Closed,  // the closing screen
  Break,   // Ctrl+C in a typed answer
  Error,   // an error the trap does not survive, reported
};

// The whole run; returns the exit status, and how it ended through `how`
// when given. An error that the trap does not survive is reported here.
int runProgram(Console& con, CodeFile& file, RunEnd* how = nullptr);

// The fatal report at the cursor (or on standard output when that is not
// the terminal), then the key wait when interactive. Returns the exit status,
// 1: a run that ends on an error must not look like a success to the shell.
int reportError(Console& con, const BasicError& error);

}  // namespace keltun
