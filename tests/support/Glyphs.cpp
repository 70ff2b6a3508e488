/*
 * Converts text glyph by glyph between cp437 and UTF-8.
 */
#include "support/Glyphs.h"

#include "host/FrameText.h"
#include "host/cp437.h"

namespace keltun::kit {

std::string glyphText(std::string_view bytes) {
  std::string out;
  // The cast keeps codes from 128 up from turning negative where char is signed.
  for (char c : bytes) cp437::appendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::optional<std::string> cp437Bytes(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const FirstGlyph g = firstGlyph(utf8.substr(i));
    if (g.code < 0) return std::nullopt;
    out.push_back(static_cast<char>(g.code));
    i += g.length;
  }
  return out;
}

}  // namespace keltun::kit
