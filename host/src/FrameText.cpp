/*
 * Turns a frame's cells into UTF-8 without colours or cursor, and one UTF-8 glyph back into its
 * code.
 */
#include "host/FrameText.h"

#include "host/cp437.h"
#include "host/utf8.h"

namespace keltun {

std::string rowText(const Frame& frame, int row) {
  std::string out;
  for (int c = 1; c <= kCols; ++c) cp437::appendUtf8(out, frame.at(row, c).ch);
  return out;
}

std::string frameText(const Frame& frame) {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    out += rowText(frame, r);
    out += '\n';
  }
  return out;
}

FirstGlyph firstGlyph(std::string_view utf8) {
  // The text must not be empty: decode reads its first byte.
  const utf8::Decoded d = utf8::decode(utf8);
  return {d.kind == utf8::Decoded::Kind::Ok ? cp437::codeOf(d.cp) : -1, d.length};
}

}  // namespace keltun
