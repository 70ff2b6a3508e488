/*
 * Joins text and number parts in order into one saved line, adding no separators or line end, so
 * callers supply their own spacing.
 */
#include "builders/SavedLine.h"

#include "console/NumberText.h"

namespace keltun {

void LinePart::appendTo(std::string& out) const {
  switch (kind_) {
    case Kind::Text: out += text_; break;
    case Kind::Integer: out += numberText(integer_); break;
    case Kind::Real: out += numberText(real_); break;
    // Bypasses numberText to give bare decimal digits: 21 appends exactly "21".
    case Kind::Digits: out += std::to_string(integer_); break;
  }
}

std::string savedLine(std::span<const LinePart> parts) {
  std::string out;
  for (const LinePart& p : parts) p.appendTo(out);
  return out;
}

}  // namespace keltun
