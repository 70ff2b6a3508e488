// Hexadecimal and octal answers carried through a whole box: drawn as the
// character of their value, saved as that value's number text, and fatal
// where a real too large for a code has to become one.

#include <gtest/gtest.h>

#include <string>

#include "support/Harness.h"

namespace keltun {
namespace {

using testing::Harness;

class TypedConstantFlow : public Harness {};

TEST_F(TypedConstantFlow, RollYourOwnCodesSaveAsTheirValues) {
  host.type("&H41\r&O102\r").type("1\r");
  run(Next::rollYourOwn(2));
  bool shownAB = false;
  for (const auto& shot : host.shots)
    shownAB |= testing::rowText(shot.frame, 16).find("BORDER SELECTION =  AB") != std::string::npos;
  EXPECT_TRUE(shownAB) << "the selection line did not show A and B";
  const std::string file = saved();
  ASSERT_FALSE(file.empty()) << "nothing was saved";
  EXPECT_EQ(file.substr(0, file.find("\r\n", 5) + 2), "CLS\r\nstyle$ = CHR$( 65 ) + CHR$( 66 ) \r\n");
}

TEST_F(TypedConstantFlow, FullScreenCodeSavesAsItsValue) {
  // 65535 is no integer: refused, then the next answer is taken.
  host.type("&HFFFF\r&HDB\r").type("1\r");
  run(ScreenId::FullScreenBox);
  std::string shown;
  for (const auto& shot : host.shots)
    for (int r = 1; r <= kRows; ++r) shown += testing::rowText(shot.frame, r) + "\n";
  EXPECT_NE(shown.find("Overflow"), std::string::npos);
  EXPECT_NE(shown.find("Redo from start"), std::string::npos);
  const std::string file = saved();
  EXPECT_EQ(file.substr(0, file.find("\r\n", 5) + 2), "CLS\r\nPRINT STRING$(160, 219 )\r\n");
}

TEST_F(TypedConstantFlow, RollYourOwnCodeBeyondTheIntegersIsFatal) {
  host.type("E1&HFFFF\r2\r").type(" ");
  EXPECT_EQ(runProgram(), 1);
  EXPECT_NE(screenText().find("Overflow in line 0 of module KELTUN   at address "), std::string::npos)
      << screenText();
  EXPECT_EQ(saved(), "");
}

}  // namespace
}  // namespace keltun
