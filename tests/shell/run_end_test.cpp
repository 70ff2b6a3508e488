// How a run ends, as an edition that shows it is told: the closing screen,
// Ctrl+C in a typed answer, or a reported error.
#include <gtest/gtest.h>

#include <string>

#include "support/Harness.h"

namespace keltun::testing {
namespace {

struct EndCase {
  const char* name;
  const char* typed;  // on idle, one key at a time
  bool keyAfterReport;
  int status;
  RunEnd how;
};

class RunEndTest : public Harness, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RunEndTest, SaysHowTheRunEnded) {
  const EndCase& c = GetParam();
  host.type(c.typed);
  // The report drops keys for a moment, then waits for one.
  if (c.keyAfterReport) host.type("q", HeadlessHost::When::After, 40);
  // Anything but the expected end, so an end left unsaid fails.
  RunEnd how = c.how == RunEnd::Error ? RunEnd::Closed : RunEnd::Error;
  EXPECT_EQ(keltun::runProgram(con, file, &how), c.status);
  EXPECT_EQ(how, c.how);
}

INSTANTIATE_TEST_SUITE_P(Ends, RunEndTest,
                         ::testing::Values(EndCase{"Closed", "F", false, 0, RunEnd::Closed},
                                           EndCase{"Break", "AAz\x03", false, 0, RunEnd::Break},
                                           EndCase{"Error", "AAz99999\r", true, 1, RunEnd::Error}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keltun::testing
