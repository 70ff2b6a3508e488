#pragma once
// UTF-8, the one codec for the whole program: the glyph literals, the
// renderer's output, the key decoder's input and the tests' texts.

#include <cstddef>
#include <string>
#include <string_view>

namespace keltun::utf8 {

// Writes the encoding of `cp` to `out` (room for 4); returns its length.
constexpr std::size_t encode(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

inline void append(std::string& out, char32_t cp) {
  char buf[4];
  out.append(buf, encode(cp, buf));
}

struct Decoded {
  enum class Kind : unsigned char {
    Ok,       // cp is the code point, `length` bytes long
    Invalid,  // not UTF-8: drop `length` bytes (at least 1)
    Short,    // a sequence cut off by the end of the text: `length` bytes so far
  };
  Kind kind = Kind::Ok;
  char32_t cp = 0;
  std::size_t length = 0;
};

// The sequence at the start of `s` (which is not empty).
constexpr Decoded decode(std::string_view s) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return {Decoded::Kind::Ok, b, 1};
  const std::size_t len = b >= 0xF0 && b < 0xF5   ? 4
                          : b >= 0xE0 && b < 0xF0 ? 3
                          : b >= 0xC2 && b < 0xE0 ? 2
                                                  : 0;
  if (len == 0) return {Decoded::Kind::Invalid, 0, 1};
  // The second byte's range after these leads keeps out overlong forms (E0,
  // F0), surrogates (ED) and code points past U+10FFFF (F4).
  const unsigned char low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
  char32_t cp = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  const std::size_t have = len < s.size() ? len : s.size();
  for (std::size_t k = 1; k < have; ++k) {
    const auto cb = static_cast<unsigned char>(s[k]);
    if (k == 1 ? cb < low || cb > high : (cb & 0xC0) != 0x80) return {Decoded::Kind::Invalid, 0, k};
    cp = (cp << 6) | (cb & 0x3F);
  }
  if (have < len) return {Decoded::Kind::Short, 0, have};
  return {Decoded::Kind::Ok, cp, len};
}

}  // namespace keltun::utf8
