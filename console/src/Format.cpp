// Formatted fields: a numeric field "###" or a text field "\ \" inside
// literal text, written character by character with no fit rule.

#include <cmath>
#include <cstdio>
#include <string>

#include "console/Console.h"
#include "console/Error.h"

namespace keltun {

namespace {

struct Field {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the field
  bool numeric = false;
};

std::optional<Field> findField(std::string_view f) {
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '#') {
      std::size_t j = i;
      while (j < f.size() && f[j] == '#') ++j;
      return Field{i, j, true};
    }
    if (f[i] == '\\') {
      std::size_t j = i + 1;
      while (j < f.size() && f[j] == ' ') ++j;
      if (j < f.size() && f[j] == '\\') return Field{i, j + 1, false};
    }
  }
  return std::nullopt;
}

// `value` is finite. Every whole double has an exact decimal form, so the
// digits come from printf rather than from an integer type that might not
// hold them (2^63 and up).
std::string numericField(double value, std::size_t width) {
  const double r = std::round(value);  // halves away from zero
  char buf[320];                       // the largest double has 309 digits
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(r));
  std::string digits = buf;
  if (r < 0) digits.insert(digits.begin(), '-');
  if (digits.size() > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string textField(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace

void formatUsing(Screen& screen, std::string_view format, const FieldValue& value, bool endLine) {
  const auto field = findField(format);
  if (!field) throw BasicError(err::IllegalFunctionCall);
  const bool isNumber = std::holds_alternative<double>(value);
  if (isNumber != field->numeric) throw BasicError(err::TypeMismatch);
  // A NaN or an infinity has no digits to show.
  if (isNumber && !std::isfinite(std::get<double>(value))) throw BasicError(err::Overflow);
  const std::size_t width = field->end - field->begin;

  screen.writeRaw(format.substr(0, field->begin));
  screen.writeRaw(isNumber ? numericField(std::get<double>(value), width)
                           : textField(std::get<std::string>(value), width));
  screen.writeRaw(format.substr(field->end));
  if (endLine) screen.lineBreak();
}

}  // namespace keltun
