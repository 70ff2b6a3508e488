/*
 * Appends a blank for 0 and 255, otherwise the kGlyph entry.
 */
#include "host/cp437.h"

namespace keltun::cp437 {

void appendUtf8(std::string& out, unsigned char code) {
  utf8::append(out, (code == 0 || code == 255) ? U' ' : kGlyph[code]);
}

}  // namespace keltun::cp437
