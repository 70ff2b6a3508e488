#pragma once
// A test-only BASIC for exactly what TESTBOX.BAS holds, so that a saved file
// can be run and its screen compared with the builder's drawing:
//
//   CLS                        COLOR f, b                LOCATE r, c[, v]
//   PRINT items                items: "text", numbers, CHR$(n), STRING$(n, c),
//                              SPACE$(n), name$; between them ";", "," or
//                              nothing; a trailing ";" or "," keeps the line
//   FOR v = a TO b ... NEXT    name$ = text + text       ":" between statements
//
// Names are read without regard to case. Numbers are whole, with + and -.
// Everything is written on its own Screen, character by character: the fit
// rule and the teletype steps here are this file's own, only the cell store
// and the scroll are the screen's. STRING$, SPACE$ and CHR$ follow the
// console's repeatChar, spaces and charOf: a negative count or a CHR$ outside
// 0-255 is an illegal function call, and STRING$ draws the low byte of its
// code. An illegal function call skips the rest of its statement and the run
// goes on with the next, as the builders' error trap skips a unit of work.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/Host.h"

namespace keltun::testing {

struct BasicRun {
  Frame frame;
  std::uint64_t bells = 0;
  int row = 1, column = 1;  // column 81: a wrap is pending
  // Each statement that an illegal function call cut short, as written.
  std::vector<std::string> skipped;
};

// A statement outside the subset, or a file not made of CR LF lines.
struct BasicError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs a whole file (cp437 bytes) on a fresh screen.
BasicRun runBasic(std::string_view file);

}  // namespace keltun::testing
