// Screen transfers in constant stack: a few cycles through every screen
// here; a million, with the memory they hold, in the soak tier.

#include <gtest/gtest.h>

#include "console/Console.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"
#include "support/Endless.h"
#include "support/Harness.h"

namespace keltun {
namespace {

using testing::cycleKeys;
using testing::cycleScreens;
using testing::EndlessHost;
using testing::stackHere;

TEST(EndlessNavigation, FewCyclesInConstantStack) {
  const long transfers = static_cast<long>(cycleScreens().size()) * 5;
  const testing::Figures f = testing::navigate(transfers, 1);
  ASSERT_EQ(f.transfers, transfers);
  EXPECT_GT(f.firstCycleStack, 0u);
  // The deepest wait of the first cycle is the deepest of them all.
  EXPECT_EQ(f.deepestStack, f.firstCycleStack);
}

// The program's own loop, from the title screens to the closing screen.
TEST(EndlessNavigation, WholeProgramRunsLongAndExitsCleanly) {
  testing::TempDir dir;
  EndlessHost host(cycleKeys(), stackHere());
  // The title screens wait for nothing but time; then the cycle runs
  // many times before F and a key that ends the closing screen's pause.
  host.finishWith(static_cast<long>(cycleKeys().size()) * 2000, "F ");
  Console con(host);
  TempFileSlot temps;
  CodeFile file(temps, dir.path());
  EXPECT_EQ(runProgram(con, file), 0);
  EXPECT_GT(host.typed(), static_cast<long>(cycleKeys().size()) * 2000);
}

}  // namespace
}  // namespace keltun
