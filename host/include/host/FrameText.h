#pragma once
// A frame as readable UTF-8 text, for the browser page's text copy and the
// tests, and the cp437 code of a UTF-8 glyph, for the tools' key scripts.

#include <cstddef>
#include <string>
#include <string_view>

#include "host/Host.h"

namespace keltun {

// One row (1-25) as 80 glyphs.
std::string rowText(const Frame& frame, int row);

// The 25 rows, each ended by '\n'.
std::string frameText(const Frame& frame);

// The first glyph of UTF-8 text: its cp437 code (-1 for bad UTF-8 or a
// glyph with no code) and how many bytes it took (at least 1).
struct FirstGlyph {
  int code;
  std::size_t length;
};
FirstGlyph firstGlyph(std::string_view utf8);

}  // namespace keltun
