// Reading entries as values, and every way an entry is rejected.

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <string>

#include "console/Entry.h"

namespace keltun {
namespace {

using I = ItemKind;

// The row type shared by the integer and real tables. A double holds every 16-bit integer and
// every single exactly, so one field can state the expected value for both.
struct NumberCase {
  const char* entry;
  double expect;
};

// Blanks after the & of a constant are ignored as they are between its
// digits, and a constant with no digits is 0.
TEST(Entry, IntegersRoundHalvesToEven) {
  // Rounding happens before the range check: 32767.4 becomes 32767 and is accepted, while 32767.5
  // in the Rejections table rounds to 32768 and is refused. A half goes to the even neighbour, so
  // 64.5 gives 64, 65.5 gives 66 and .5 gives 0. An exponent letter with no digits after it adds
  // nothing, so 1E is 1.
  const NumberCase cases[] = {
      {"", 0},       {"  ", 0},         {"65.5", 66},       {"64.5", 64},       {"12.5", 12},
      {"13.5", 14},  {"-2.5", -2},      {"+7", 7},          {"1 2", 12},        {" 219 ", 219},
      {"\t5", 5},    {"\n5", 5},        {"1E2", 100},       {"1d2", 100},       {"2.5e1", 25},
      {"1E", 1},     {"&HFF", 255},     {"&hff", 255},      {"&O77777", 32767}, {"&O17", 15},
      {"&17", 15},   {"&H7FFF", 32767}, {"32767", 32767},   {"-32768", -32768}, {"5%", 5},
      {"5&", 5},     {"5!", 5},         {"5#", 5},          {".5", 0},          {"1.5e0", 2},
      {"- 5", -5},   {"1 . 5", 2},      {"32767.4", 32767}, {"&H 1F", 31},      {"& H1F", 31},
      {"& O17", 15}, {"& 17", 15},      {"&H", 0},          {"&", 0},           {"&H%", 0},
  };
  const std::array<ItemKind, 1> items{I::Integer};
  for (const auto& c : cases) {
    auto r = parseEntry(c.entry, items);
    // The assertion must come before the std::get below, which throws if the entry was rejected.
    // The quotes in the message make blank and empty entries visible.
    ASSERT_TRUE(std::holds_alternative<std::vector<InputItem>>(r)) << '"' << c.entry << '"';
    EXPECT_EQ(std::get<std::int16_t>(std::get<std::vector<InputItem>>(r)[0]), c.expect) << c.entry;
  }
}

// The same constants that overflow an integer are plain positive values here: &HFFFF is 65535, not
// -1. A value too small for a single, such as 1e-50, becomes 0 and is not rejected. A % mark is
// accepted on a real as long as the number itself is a whole one in integer range.
TEST(Entry, RealsAreSinglePrecision) {
  const NumberCase cases[] = {{"65.5", 65.5},     {"-0.25", -0.25},  {"1e38", 1e38f},
                              {"0.1", 0.1f},      {"", 0},           {"3.4028235e38", 3.4028235e38f},
                              {"1e-50", 0},       {"255.5", 255.5},  {"&HFFFF", 65535},
                              {"&H8000", 32768},  {"&H7FFF", 32767}, {"&O177777", 65535},
                              {"&H10000", 65536}, {"12%", 12},       {"12!", 12},
                              {"-7%", -7}};
  const std::array<ItemKind, 1> items{I::Real};
  for (const auto& c : cases) {
    auto r = parseEntry(c.entry, items);
    ASSERT_TRUE(std::holds_alternative<std::vector<InputItem>>(r)) << c.entry;
    // The expected double is narrowed to a single first, so both sides have been rounded to the
    // same precision and can be compared exactly.
    EXPECT_EQ(std::get<float>(std::get<std::vector<InputItem>>(r)[0]), static_cast<float>(c.expect))
        << c.entry;
  }
}

// Malformed text or a wrong number of values gives RedoFromStart, and a value outside the item's
// range gives Overflow. A number that breaks its own % mark gives TypeMismatch whatever the item
// is: 40000% is refused for a real, although 40000 alone would fit.
TEST(Entry, Rejections) {
  struct {
    const char* entry;
    std::initializer_list<ItemKind> items;
    Rejection why;
  } cases[] = {
      {"abc", {I::Integer}, Rejection::RedoFromStart},
      {"12x", {I::Integer}, Rejection::RedoFromStart},
      {"1-2", {I::Integer}, Rejection::RedoFromStart},
      {"1,2", {I::Integer}, Rejection::RedoFromStart},
      {"3", {I::Integer, I::Integer}, Rejection::RedoFromStart},
      {"3 12", {I::Integer, I::Integer}, Rejection::RedoFromStart},
      {"1.2.3", {I::Real}, Rejection::RedoFromStart},
      {"40000", {I::Integer}, Rejection::Overflow},
      {"32767.5", {I::Integer}, Rejection::Overflow},
      {"-32768.6", {I::Integer}, Rejection::Overflow},
      {"1e39", {I::Real}, Rejection::Overflow},
      {"1e400", {I::Integer}, Rejection::Overflow},
      {"&H10000", {I::Integer}, Rejection::Overflow},
      // A constant is the value of its digits, judged as any other value.
      {"&HFFFF", {I::Integer}, Rejection::Overflow},
      {"&H8000", {I::Integer}, Rejection::Overflow},
      {"&O177777", {I::Integer}, Rejection::Overflow},
      {"&HFFFF%", {I::Real}, Rejection::TypeMismatch},
      // Just past the largest single, and far past it.
      {"&H100000000000000000000000000000000", {I::Real}, Rejection::Overflow},
      {"&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", {I::Real}, Rejection::Overflow},
      // A type mark counts only directly after its number.
      {"12 %", {I::Integer}, Rejection::RedoFromStart},
      {"1.5 %", {I::Real}, Rejection::RedoFromStart},
      {"1.5 %", {I::Integer}, Rejection::RedoFromStart},
      {"12 #", {I::Integer}, Rejection::RedoFromStart},
      {"&H1F !", {I::Real}, Rejection::RedoFromStart},
      {"12 %, 3", {I::Integer, I::Integer}, Rejection::RedoFromStart},
      {"1.5%", {I::Real}, Rejection::TypeMismatch},
      {"1.5%", {I::Integer}, Rejection::TypeMismatch},
      {"&O8", {I::Integer}, Rejection::RedoFromStart},
      {"12.5%", {I::Integer}, Rejection::TypeMismatch},
      {"40000%", {I::Real}, Rejection::TypeMismatch},
      {"1,2", {I::Text}, Rejection::RedoFromStart},
      {"\"ab\"cd", {I::Text}, Rejection::RedoFromStart},
  };
  for (const auto& c : cases) {
    // Rows ask for one or two items, so the list is copied into a vector instead of the fixed-size
    // array used by the other tests.
    const std::vector<ItemKind> items(c.items);
    auto r = parseEntry(c.entry, items);
    ASSERT_TRUE(std::holds_alternative<Rejection>(r)) << c.entry;
    EXPECT_EQ(std::get<Rejection>(r), c.why) << c.entry;
  }
}

// Digit runs far longer than an entry can hold (the parser takes any text)
// still end in a plain answer rather than a runaway value.
TEST(Entry, LongConstants) {
  // At four bits a digit, 1000 F digits make a 4000-bit number, which is beyond even a double,
  // whose largest value is just under 2 to the power 1024.
  const std::string fs(1000, 'F'), zeros(1000, '0');
  const std::array<ItemKind, 1> integer{I::Integer}, real{I::Real};
  const struct {
    std::string entry;
    Rejection why;
  } cases[] = {{"&H" + fs, Rejection::Overflow},
               {"&O" + std::string(2000, '7'), Rejection::Overflow},
               {"&H" + fs + "%", Rejection::TypeMismatch}};
  for (const auto& c : cases) {
    // Both kinds must give the same reason, since the value fits neither and the % mark is judged
    // without regard to the item.
    for (auto items : {integer, real}) {
      auto r = parseEntry(c.entry, items);
      // Only the first eight characters are printed, to keep a failure message from carrying
      // thousands of digits.
      ASSERT_TRUE(std::holds_alternative<Rejection>(r)) << c.entry.substr(0, 8);
      EXPECT_EQ(std::get<Rejection>(r), c.why) << c.entry.substr(0, 8);
    }
  }
  // Leading zeros never push the value towards overflow.
  auto r = parseEntry("&H" + zeros + "41", integer);
  ASSERT_TRUE(std::holds_alternative<std::vector<InputItem>>(r));
  // Hex 41 is 4 * 16 + 1 = 65, so the thousand zeros before it change nothing.
  EXPECT_EQ(std::get<std::int16_t>(std::get<std::vector<InputItem>>(r)[0]), 65);
  // The largest single, written out in hex, is still a real.
  r = parseEntry("&HFFFFFF" + std::string(26, '0'), real);
  ASSERT_TRUE(std::holds_alternative<std::vector<InputItem>>(r));
  // Six F digits are 24 one bits, the full precision of a single, and 26 zeros shift them by 104
  // bits. That is (2^24 - 1) * 2^104, exactly FLT_MAX, so no rounding is involved.
  EXPECT_EQ(std::get<float>(std::get<std::vector<InputItem>>(r)[0]), FLT_MAX);
}

TEST(Entry, TwoIntegersSeparatedByAComma) {
  const std::array<ItemKind, 2> items{I::Integer, I::Integer};
  // There is no assertion first: a rejected entry makes std::get throw, which also fails the test.
  auto r = std::get<std::vector<InputItem>>(parseEntry("3, 12", items));
  EXPECT_EQ(std::get<std::int16_t>(r[0]), 3);
  EXPECT_EQ(std::get<std::int16_t>(r[1]), 12);
  // Blanks on either side of the comma are ignored, and a sign may follow it directly.
  r = std::get<std::vector<InputItem>>(parseEntry(" 5 ,-7 ", items));
  EXPECT_EQ(std::get<std::int16_t>(r[1]), -7);
}

// Outer blanks and tabs are dropped, but inner ones stay. Quotes are removed and protect a comma,
// which unquoted would split the entry in two and get it rejected. A missing closing quote is
// accepted. Digits stay as typed, so 01 and 1.0 are not normalised as numbers.
TEST(Entry, Texts) {
  struct {
    const char* entry;
    const char* text;
  } cases[] = {{" 1 ", "1"},         {"", ""},           {"  hello world  ", "hello world"},
               {"\"a, b\"", "a, b"}, {"\"open", "open"}, {" \"q\"  ", "q"},
               {"01", "01"},         {"1.0", "1.0"},     {"\t x", "x"}};
  const std::array<ItemKind, 1> items{I::Text};
  for (const auto& c : cases) {
    auto r = parseEntry(c.entry, items);
    ASSERT_TRUE(std::holds_alternative<std::vector<InputItem>>(r)) << c.entry;
    EXPECT_EQ(std::get<std::string>(std::get<std::vector<InputItem>>(r)[0]), c.text) << c.entry;
  }
}

}  // namespace
}  // namespace keltun
