#include "console/NumberText.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "console/Error.h"

namespace keltun {

std::string numberText(int value) {
  std::string out = value < 0 ? "-" : " ";
  out += std::to_string(value < 0 ? -static_cast<long>(value) : value);
  out += ' ';
  return out;
}

namespace {

// The decimal digits of |v| cut to at most 7 significant digits (a dropped
// first digit of 5 or more rounds up), trailing zeros dropped. Returns the
// digits and E, the power of ten of the last digit.
struct Digits {
  std::string d;
  int e = 0;
};

Digits sevenDigits(float v) {
  // glibc prints the exact binary value; 120 digits hold every finite float.
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.119e", static_cast<double>(std::fabs(v)));
  std::string all;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') all.push_back(*p);
  int exp10 = std::atoi(p + 1);  // power of ten of the first digit
  std::string d = all.substr(0, 7);
  if (all[7] >= '5') {
    int i = 6;
    while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') d[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      d.insert(d.begin(), '1');
      d.pop_back();
      ++exp10;
    } else {
      ++d[static_cast<std::size_t>(i)];
    }
  }
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  return {d, exp10 - static_cast<int>(d.size()) + 1};
}

}  // namespace

std::string numberText(float value) {
  // A NaN or an infinity has no digits: the same error as a real too large
  // to type in.
  if (!std::isfinite(value)) throw BasicError(err::Overflow);
  std::string out = value < 0 ? "-" : " ";
  if (value == 0.0f) return out + "0 ";
  const Digits g = sevenDigits(value);
  const int n = static_cast<int>(g.d.size());
  const int p = n + g.e;
  if (std::abs(g.e) <= 7 && p <= 7) {
    if (p >= n) {
      out += g.d + std::string(static_cast<std::size_t>(p - n), '0');
    } else if (p > 0) {
      out += g.d.substr(0, static_cast<std::size_t>(p)) + "." + g.d.substr(static_cast<std::size_t>(p));
    } else {
      out += '.';
      out.append(static_cast<std::size_t>(-p), '0');
      out += g.d;
    }
  } else {
    out += g.d.substr(0, 1);
    if (n > 1) {
      out += '.';
      out.append(g.d, 1);
    }
    const int x = p - 1;
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", x < 0 ? '-' : '+', std::abs(x));
    out += e;
  }
  out += ' ';
  return out;
}

double roundHalfEven(double value) {
  const double f = std::floor(value);
  const double diff = value - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1;
}

std::int16_t toInteger(float value) {
  const double r = roundHalfEven(static_cast<double>(value));
  if (!(r >= -32768.0 && r <= 32767.0)) throw BasicError(err::Overflow);
  return static_cast<std::int16_t>(r);
}

}  // namespace keltun
