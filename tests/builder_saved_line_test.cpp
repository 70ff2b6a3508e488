// Saved lines from their parts: what each kind of part becomes in the file.

#include <gtest/gtest.h>

#include <string>

#include "builders/SavedLine.h"

namespace keltun {
namespace {

// Passes lists of mixed parts to savedLine and compares the joined text: an int or float gets a
// sign place in front and a space behind, so 219 gives " 219 " and -5 gives "-5 ", while Digits
// and text add no spaces.
TEST(SavedLine, PartsJoinWithNothingBetween) {
  // A std::string, so that one case mixes all three text types: literal, string_view and string.
  const std::string name = "style$";
  const struct {
    const char* name;
    std::string got;
    std::string want;
  } cases[] = {
      {"no parts", savedLine({}), ""},
      {"texts as they are", savedLine({"PRINT ", std::string_view("STRING$("), name}),
       "PRINT STRING$(style$"},
      {"a typed integer in its number text", savedLine({"STRING$(160,", 219, ")"}), "STRING$(160, 219 )"},
      {"a negative number puts its sign after the comma", savedLine({"STRING$(160,", -5, ")"}),
       "STRING$(160,-5 )"},
      {"zero keeps its sign place", savedLine({"(", 0, ")"}), "( 0 )"},
      {"a typed real in its number text", savedLine({"CHR$(", 65.5f, ")"}), "CHR$( 65.5 )"},
      {"a constant of the statement is bare digits", savedLine({"STRING$(", Digits{160}, ","}),
       "STRING$(160,"},
      {"cp437 bytes pass through", savedLine({"\xC9\xCD"}), "\xC9\xCD"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every failing case by name.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

}  // namespace
}  // namespace keltun
