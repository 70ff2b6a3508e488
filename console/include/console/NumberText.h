#pragma once
// The one text form of numbers: a sign place, the digits, one trailing space.

#include <cstdint>
#include <string>

namespace keltun {

std::string numberText(int value);  // a 16-bit integer
// A single-precision real, 7 digits. Fails with Overflow for a NaN or an
// infinity, which have no number text.
std::string numberText(float value);

// A real made an integer: the nearest whole number, an exact half going to
// the even neighbour. Fails with Overflow outside -32768..32767.
std::int16_t toInteger(float value);

// The integer nearest to `value`, halves to even, without a range check.
double roundHalfEven(double value);

}  // namespace keltun
