#pragma once
// A frame, or cp437 bytes, as readable UTF-8 text, and UTF-8 glyphs back to
// cp437 bytes: for the browser page's text copy, test expectations and the
// key scripts of the tools.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/Host.h"

namespace keltun {

// cp437 bytes as their glyphs (0 and 255 as blanks).
std::string glyphText(std::string_view bytes);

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

// The cp437 bytes of UTF-8 text; nothing when a glyph has no code.
std::optional<std::string> cp437Bytes(std::string_view utf8);

}  // namespace keltun
