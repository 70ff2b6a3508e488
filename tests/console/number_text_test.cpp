// Number text, formatted fields and the rounding of reals to integers.

#include <gtest/gtest.h>

#include <cmath>

#include "console/Console.h"
#include "console/Error.h"
#include "console/NumberText.h"
#include "host/HeadlessHost.h"

namespace keltun {
namespace {

// A number that is not negative has a blank where the sign would go, and the text ends in a blank,
// so 219 takes five characters and -1 takes three. The two largest magnitudes are the ends of the
// 16-bit range.
TEST(NumberText, Integers) {
  struct {
    int v;
    const char* text;
  } cases[] = {{219, " 219 "}, {-1, "-1 "}, {0, " 0 "}, {-32768, "-32768 "}, {32767, " 32767 "}, {5, " 5 "}};
  for (auto c : cases) EXPECT_EQ(numberText(c.v), c.text) << c.v;
}

TEST(NumberText, Reals) {
  struct {
    float v;
    const char* text;
  } cases[] = {
      {65.0f, " 65 "},
      {65.5f, " 65.5 "},
      {-0.25f, "-.25 "},
      {0.5f, " .5 "},
      {1.0f / 3.0f, " .3333333 "},
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 1.234568E+07 "},
      {10000000.0f, " 1E+07 "},
      {0.0000001f, " .0000001 "},
      {0.01234567f, " 1.234567E-02 "},
      {0.000000015f, " 1.5E-08 "},
      {100.0f, " 100 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {219.0f, " 219 "},
      {-5.0f, "-5 "},
      {0.1f, " .1 "},
      {99999.0f, " 99999 "},
      {9999999.0f, " 9999999 "},
      {99999999.0f, " 1E+08 "},
      // The 8th digit 5 rounds up even where round-to-even would not.
      {12345665.0f, " 1.234567E+07 "},
      {3.4028235e38f, " 3.402823E+38 "},
      // The ends of the single range.
      {-3.4028235e38f, "-3.402823E+38 "},
      {1.17549435e-38f, " 1.175494E-38 "},  // the least normal
      {1.4e-45f, " 1.401298E-45 "},         // the least subnormal
      {-1.4e-45f, "-1.401298E-45 "},
      {1.1754942e-38f, " 1.175494E-38 "},  // the largest subnormal
  };
  for (auto c : cases) EXPECT_EQ(numberText(c.v), c.text) << c.v;
}

// These values have no text, so the call has to throw. ADD_FAILURE does not leave the test, so the
// remaining values are still tried after one that returns normally.
TEST(NumberText, NanAndInfinitiesOverflow) {
  for (float v : {INFINITY, -INFINITY, NAN, -NAN}) {
    try {
      numberText(v);
      ADD_FAILURE() << v;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code(), err::Overflow) << v;
    }
  }
}

// Ties go to the even side, so 64.5 gives 64 and 65.5 gives 66. The range applies to the rounded
// result: -32768.5 lies below the least 16-bit integer, yet it rounds to the even -32768 and is
// accepted.
TEST(ToInteger, HalvesGoToTheEvenNeighbour) {
  struct {
    float v;
    int i;
  } cases[] = {{22.5f, 22}, {65.5f, 66},       {66.5f, 66},        {64.5f, 64},
               {-2.5f, -2}, {219.4f, 219},     {254.5f, 254},      {255.5f, 256},
               {-0.5f, 0},  {32767.4f, 32767}, {-32768.5f, -32768}};
  for (auto c : cases) EXPECT_EQ(toInteger(c.v), c.i) << c.v;
}

// 32767.5 is the counterpart of the accepted -32768.5: its even neighbour is 32768, one past the
// top of the range. -32768.6 is no tie and rounds to -32769.
TEST(ToInteger, OutsideSixteenBitsOverflows) {
  for (float v : {32767.5f, -32768.6f, 99999.0f, 1e30f, INFINITY, NAN}) {
    try {
      toInteger(v);
      ADD_FAILURE() << v;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code(), err::Overflow);
    }
  }
}

// The members are built in the order they are declared, so the host has to stand before the
// console that is constructed from it.
class FormatTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  Console con{host};
  void SetUp() override { con.clearScreen(); }
  // Rows and columns count from 1. The reading stays on one row, so text that wraps has to be
  // checked with one call for each row.
  std::string rowText(int r, int from, int len) {
    std::string s;
    for (int c = from; c < from + len; ++c) s.push_back(static_cast<char>(con.frame().at(r, c).ch));
    return s;
  }
};

// Characters around the field are copied as they are. A number is set to the right of its field,
// and one that is too wide is written in full after a %. Text is cut or padded to the field's
// width. Halves go away from zero here, 2.5 to 3 and -2.5 to -3, unlike toInteger; -0.4 becomes 0
// without a sign.
TEST_F(FormatTest, Fields) {
  struct {
    const char* format;
    FieldValue v;
    const char* text;
  } cases[] = {
      {" ###    ", 65.0, "  65    "},
      {" ###    ", 32.0, "  32    "},
      {"  \\ \\   ", std::string("A"), "  A     "},
      {" ###  ", 219.0, " 219  "},
      {" \\ \\  ", std::string("\xDB"), " \xDB    "},
      {" ###", -5.0, "  -5"},
      {" ###", 1000.0, " %1000"},
      {" ###", 2.5, "   3"},
      {" ###", -2.5, "  -3"},
      {" ###", -100.0, " %-100"},
      {"\\ \\", std::string("ABCDE"), "ABC"},
      // Past what a 64-bit integer holds, the digits are still exact.
      {" ###", 9223372036854775807.0, " %9223372036854775808"},  // 2^63
      {" ###", -9223372036854775808.0, " %-9223372036854775808"},
      {" ###", 18446744073709551616.0, " %18446744073709551616"},  // 2^64
      {" ###", 1e20, " %100000000000000000000"},
      {" ###", -0.4, "   0"},
      {" ###", 4.9e-324, "   0"},
  };
  int r = 1;
  for (auto& c : cases) {
    // A row for each case keeps earlier output out of the comparison. The table has to stay within
    // the screen's 25 rows, as locate rejects row 26.
    con.locate(r, 1);
    con.formatUsing(c.format, c.v, false);
    EXPECT_EQ(rowText(r, 1, static_cast<int>(std::string_view(c.text).size())), c.text) << c.format;
    ++r;
  }
}

// Columns 78 to 80 leave three cells for eight characters. A written item would move to the next
// row as a whole, but a formatted field is split where the row ends: "  6" stays on row 3 and "5
// " goes to row 4. The requested line end then leads to row 5.
TEST_F(FormatTest, NoFitRuleAndOptionalLineEnd) {
  con.locate(3, 78);
  con.formatUsing(" ###    ", 65.0, true);
  EXPECT_EQ(rowText(3, 78, 3), "  6");
  EXPECT_EQ(rowText(4, 1, 5), "5    ");
  EXPECT_EQ(con.screen().row(), 5);
  EXPECT_EQ(con.screen().column(), 1);
}

TEST_F(FormatTest, WrongKindAndNoField) {
  // Gives the code of the error that f raises, or 0 if it raises none, so a call that wrongly
  // succeeds fails the comparison.
  auto code = [&](auto&& f) {
    try {
      f();
    } catch (const BasicError& e) {
      return e.code();
    }
    return 0;
  };
  EXPECT_EQ(code([&] { con.formatUsing(" ### ", std::string("A"), false); }), err::TypeMismatch);
  EXPECT_EQ(code([&] { con.formatUsing(" \\ \\ ", 1.0, false); }), err::TypeMismatch);
  EXPECT_EQ(code([&] { con.formatUsing("plain", 1.0, false); }), err::IllegalFunctionCall);
}

TEST_F(FormatTest, NanAndInfinitiesOverflowAndWriteNothing) {
  con.locate(3, 1);
  for (double v : {INFINITY, -INFINITY, NAN}) {
    try {
      con.formatUsing(" ###", v, true);
      ADD_FAILURE() << v;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code(), err::Overflow) << v;
    }
  }
  // The value must be rejected before the format's leading blank goes out. That blank would look
  // the same as an empty cell, so the column is checked as well.
  EXPECT_EQ(rowText(3, 1, 4), "    ");
  EXPECT_EQ(con.screen().column(), 1);
}

TEST_F(FormatTest, TheLargestDoubleHasAllItsDigits) {
  con.locate(1, 1);
  con.formatUsing("###", 1.7976931348623157e308, false);
  // 309 digits and the %, from row 1 onto row 4.
  EXPECT_EQ(rowText(1, 1, 5), "%1797");
  EXPECT_EQ(con.screen().row(), 4);
  // Of the 310 characters, 240 fill rows 1 to 3 and the other 70 leave the cursor in column 71.
  EXPECT_EQ(con.screen().column(), 310 - 240 + 1);
}

// Code 13 inside the field breaks the line instead of showing a glyph, so the rest of the field
// and the format land on row 4.
TEST_F(FormatTest, ControlCodesInATextFieldAct) {
  con.locate(3, 1);
  con.formatUsing(" \\ \\  ", std::string("\x0D"), false);
  EXPECT_EQ(con.screen().row(), 4);
}

}  // namespace
}  // namespace keltun
