// The UTF-8 codec: how much of a broken or cut-off sequence is dropped or
// kept decides what the key decoder does with a half-arrived character.

#include "host/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace keltun {
namespace {

using Kind = utf8::Decoded::Kind;

// One row of the decoding table. The name only labels a failure, so that a mismatch inside the
// loop can be traced to its row.
struct DecodeCase {
  const char* name;
  // Built from a literal up to its first NUL, so a row with a zero byte would need an explicit
  // length.
  std::string bytes;
  // Short is expected only while more bytes could still complete the sequence: E2 alone is Short,
  // but E0 80 is Invalid at once, since no third byte can mend it.
  Kind kind;
  char32_t cp;
  // For Ok the size of the sequence, for Invalid the bytes to drop, for Short the bytes present so
  // far. E2 95 followed by A gives 2, which leaves the A to be decoded next.
  std::size_t length;
};

TEST(Utf8, DecodesTheFirstSequenceOrSaysHowMuchToDrop) {
  // Some literals are split before an A because a hex escape takes every hex digit that follows:
  // "\x80A" would be read as one escape.
  const DecodeCase cases[] = {
      {"ascii", "A\xE2", Kind::Ok, U'A', 1},
      {"two bytes", "\xC3\xA9z", Kind::Ok, U'\u00E9', 2},
      {"three bytes", "\xE2\x95\x94", Kind::Ok, U'\u2554', 3},
      {"four bytes", "\xF0\x9F\x98\x80", Kind::Ok, U'\U0001F600', 4},
      {"lone continuation",
       "\x80"
       "A",
       Kind::Invalid, 0, 1},
      {"overlong lead C0", "\xC0\x80", Kind::Invalid, 0, 1},
      {"lead beyond F4", "\xF5\x80\x80\x80", Kind::Invalid, 0, 1},
      {"broken after the lead",
       "\xE2"
       "A",
       Kind::Invalid, 0, 1},
      {"broken after two",
       "\xE2\x95"
       "A",
       Kind::Invalid, 0, 2},
      // Not UTF-8 although shaped like it: the lead goes, and what follows
      // is looked at afresh.
      {"overlong three bytes", "\xE0\x80\x80", Kind::Invalid, 0, 1},
      {"overlong three bytes, top", "\xE0\x9F\xBF", Kind::Invalid, 0, 1},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", Kind::Invalid, 0, 1},
      {"surrogate D800", "\xED\xA0\x80", Kind::Invalid, 0, 1},
      {"surrogate DFFF", "\xED\xBF\xBF", Kind::Invalid, 0, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Kind::Invalid, 0, 1},
      {"overlong, cut off", "\xE0\x80", Kind::Invalid, 0, 1},
      {"surrogate, cut off", "\xED\xA0", Kind::Invalid, 0, 1},
      // The edges that are still allowed.
      {"U+0800", "\xE0\xA0\x80", Kind::Ok, U'\u0800', 3},
      {"U+D7FF", "\xED\x9F\xBF", Kind::Ok, U'\uD7FF', 3},
      {"U+E000", "\xEE\x80\x80", Kind::Ok, U'\uE000', 3},
      {"U+10000", "\xF0\x90\x80\x80", Kind::Ok, U'\U00010000', 4},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", Kind::Ok, U'\U0010FFFF', 4},
      {"cut off after the lead", "\xE2", Kind::Short, 0, 1},
      {"cut off after two of four", "\xF0\x9F", Kind::Short, 0, 2},
  };
  for (const DecodeCase& c : cases) {
    const utf8::Decoded d = utf8::decode(c.bytes);
    EXPECT_EQ(d.kind, c.kind) << c.name;
    EXPECT_EQ(d.length, c.length) << c.name;
    // The 0 in the other rows is a filler, not an expected code point.
    if (c.kind == Kind::Ok) {
      EXPECT_EQ(d.cp, c.cp) << c.name;
    }
  }
}

TEST(Utf8, EncodesEachLengthAtItsBoundaries) {
  // Pairs on both sides of each change of length, such as 0x7FF with two bytes and 0x800 with
  // three.
  const std::pair<char32_t, std::size_t> cases[] = {
      {0x00, 1},   {0x7F, 1},    {0x80, 2},     {0x7FF, 2},     {0x800, 3},
      {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}, {U'\u2591', 3},
  };
  for (const auto& [cp, length] : cases) {
    std::string s;
    utf8::append(s, cp);
    // A wrong size ends the whole test here, so later rows go unchecked. Code point 0 must still
    // count as one byte.
    ASSERT_EQ(s.size(), length) << std::hex << static_cast<unsigned>(cp);
    const utf8::Decoded d = utf8::decode(s);
    EXPECT_EQ(d.kind, Kind::Ok) << std::hex << static_cast<unsigned>(cp);
    EXPECT_EQ(d.cp, cp);
    EXPECT_EQ(d.length, length);
  }
}

}  // namespace
}  // namespace keltun
