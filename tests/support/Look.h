#pragma once
// A screen as a reviewer reads it: rows of glyphs between bars (so trailing
// blanks show), and the colours as a second map of one letter per cell,
// keyed by a legend. The golden screens are written this way, and a test
// can state a screen's look inline in the same form.

#include <string>
#include <string_view>
#include <vector>

#include "host/Host.h"

namespace keltun::testing {

// A letter of a colour map: its foreground and background as shown.
struct Ink {
  char letter;
  int fg;
  int bg;
  bool blink = false;
};

// Rows r1-r2, each "|" + 80 glyphs + "|" and a line end.
std::string rowsLook(const Frame& f, int r1 = 1, int r2 = kRows);
// Rows r1-r2 of colour letters from the legend; '?' for a colour it lacks.
std::string coloursLook(const Frame& f, const std::vector<Ink>& legend, int r1 = 1, int r2 = kRows);
// A legend for every colour on the screen, lettered A, B, ... in the order
// they first appear, row by row.
std::vector<Ink> inksOf(const Frame& f);
// "A 7 white on 4 red" for one letter of a legend.
std::string inkText(const Ink& ink);

// Each line that differs, as wanted and got, with its line number.
std::string lineDiff(std::string_view want, std::string_view got);

// A look written in a test: a leading line end is dropped, so a raw string
// can start on the line after its opening quote.
std::string look(std::string_view text);

}  // namespace keltun::testing

// Compares two looks; a failure shows only the lines that differ.
#define EXPECT_LOOK(want, got)                                                          \
  do {                                                                                  \
    const std::string kt_want_ = (want), kt_got_ = (got);                               \
    EXPECT_TRUE(kt_want_ == kt_got_) << ::keltun::testing::lineDiff(kt_want_, kt_got_); \
  } while (false)
