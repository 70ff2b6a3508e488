// The fatal error report: its text, where it lands, the key wait, and the
// plain report on redirected output.

#include <gtest/gtest.h>

#include "console/Console.h"
#include "console/Error.h"
#include "host/HeadlessHost.h"
#include "shell/Shell.h"
#include "support/Harness.h"

namespace keltun {
namespace {

using When = HeadlessHost::When;

std::string padded(std::string_view s) { return std::string(s) + std::string(80 - s.size(), ' '); }

class ErrorReportTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  Console con{host};

  void SetUp() override { con.clearScreen(); }
  std::string rowText(int r) { return testing::rowBytes(con.frame(), r); }
  // Something on the screen with the cursor after it on row 5.
  void before() {
    con.locate(5, 30);
    con.writeText("XYZ");
  }
};

TEST_F(ErrorReportTest, ReportLineForEachCode) {
  struct {
    int code;
    const char* line;
  } const cases[] = {
      {err::DiskFull, "Disk full in line 0 of module KELTUN   at address 1E5B:04D0"},
      {err::PermissionDenied, "Permission denied in line 0 of module KELTUN   at address 1E5B:0560"},
      {err::PathFileAccessError, "Path/File access error in line 0 of module KELTUN   at address 1E5B:05B0"},
      {err::PathNotFound, "Path not found in line 0 of module KELTUN   at address 1E5B:05C0"},
      {err::DeviceIOError, "Device I/O error in line 0 of module KELTUN   at address 1E5B:0490"},
      {err::Overflow, "Overflow in line 0 of module KELTUN   at address 1E5B:0160"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    HeadlessHost h;
    h.setRedirected(true, true);
    Console cn{h};
    EXPECT_EQ(reportError(cn, BasicError(c.code)), 1);
    EXPECT_EQ(h.output(), std::string("\n").append(c.line).append("\n"));
  }
}

TEST_F(ErrorReportTest, OnTheScreenFromTheCursorThenWaitsForAKey) {
  before();
  host.type("q", When::At, 100);
  EXPECT_EQ(reportError(con, BasicError(err::DiskFull)), 1);
  EXPECT_EQ(rowText(5), padded(std::string(29, ' ') + "XYZ"));
  EXPECT_EQ(rowText(6), padded("Disk full in line 0 of module KELTUN   at address 1E5B:04D0"));
  EXPECT_EQ(rowText(7), padded(""));
  EXPECT_EQ(rowText(8), padded("Hit any key to return to system"));
  EXPECT_EQ(rowText(9), padded(""));  // the key is not shown
  EXPECT_EQ(con.screen().row(), 9);
  EXPECT_EQ(con.screen().column(), 1);
  EXPECT_EQ(host.now(), 100);
  EXPECT_TRUE(host.scriptDone());
  EXPECT_EQ(host.frame(), con.frame());
  EXPECT_TRUE(host.output().empty());
}

TEST_F(ErrorReportTest, NearTheBottomTheRowsScrollAndRow25StaysPut) {
  con.locate(25, 1);
  con.writeText("STATUS");
  con.locate(23, 5);
  host.type("q");
  reportError(con, BasicError(err::PermissionDenied));
  EXPECT_EQ(rowText(21), padded("Permission denied in line 0 of module KELTUN   at address 1E5B:0560"));
  EXPECT_EQ(rowText(22), padded(""));
  EXPECT_EQ(rowText(23), padded("Hit any key to return to system"));
  EXPECT_EQ(rowText(24), padded(""));
  EXPECT_EQ(rowText(25), padded("STATUS"));
  EXPECT_EQ(con.screen().row(), 24);
}

TEST_F(ErrorReportTest, KeysTypedAheadOrDuringTheDelayAreDropped) {
  before();
  host.type("a", When::At, 0);  // typed ahead of the report
  host.type("b", When::At, 5);  // during the delay, which they do not cut short
  host.type("c", When::At, 10);
  host.type("d", When::At, 40);
  reportError(con, BasicError(err::DiskFull));
  EXPECT_EQ(host.now(), 40);
  EXPECT_TRUE(host.scriptDone());
  EXPECT_EQ(rowText(9), padded(""));
}

TEST_F(ErrorReportTest, NewKeyIsAwaitedOnlyAfterTheDelay) {
  before();
  host.type("q");  // as soon as the program waits for a key
  reportError(con, BasicError(err::DiskFull));
  EXPECT_EQ(host.now(), 18);  // one second of ticks
  EXPECT_TRUE(host.scriptDone());
}

TEST_F(ErrorReportTest, RedirectedInputShowsTheReportWithoutAKeyWait) {
  before();
  host.setRedirected(true, false);
  host.type("q");
  EXPECT_EQ(reportError(con, BasicError(err::DiskFull)), 1);
  EXPECT_EQ(rowText(6), padded("Disk full in line 0 of module KELTUN   at address 1E5B:04D0"));
  EXPECT_EQ(rowText(8), padded(""));
  EXPECT_EQ(con.screen().row(), 7);
  EXPECT_FALSE(host.scriptDone());
  EXPECT_EQ(host.now(), 0);
  EXPECT_EQ(host.frame(), con.frame());
}

TEST_F(ErrorReportTest, RedirectedOutputGetsPlainTextAndTheRunEndsAtOnce) {
  for (bool inputToo : {false, true}) {
    SCOPED_TRACE(inputToo ? "input and output redirected" : "output redirected");
    HeadlessHost h;
    Console cn{h};
    cn.clearScreen();
    cn.locate(5, 30);
    cn.writeText("XYZ");
    h.setRedirected(inputToo, true);
    h.type("q");
    EXPECT_EQ(reportError(cn, BasicError(err::DiskFull)), 1);
    EXPECT_EQ(h.output(), "\nDisk full in line 0 of module KELTUN   at address 1E5B:04D0\n");
    EXPECT_EQ(cn.screen().row(), 5);
    EXPECT_EQ(cn.screen().column(), 33);
    EXPECT_FALSE(h.scriptDone());
    EXPECT_EQ(h.now(), 0);
  }
}

}  // namespace
}  // namespace keltun

namespace keltun {
namespace {

using ProgramTest = testing::Harness;

// From the title screens to the report: a code beyond the integers in the
// character close-up is not survived, and the run ends with status 1 (a
// failure must not reach the shell as success).
TEST_F(ProgramTest, FatalErrorEndsTheRunWithStatus1) {
  host.type("a").type("x").type("z99999\r").type("q");
  EXPECT_EQ(runProgram(), 1);
  EXPECT_TRUE(host.scriptDone());
  // Over the close-up, from the row below its result line; the rest of each
  // row keeps what was there.
  const std::string report = "Overflow in line 0 of module KELTUN   at address 1E5B:0160";
  EXPECT_EQ(row(9).substr(0, report.size()), report);
  EXPECT_EQ(row(11).substr(0, 31), "Hit any key to return to system");
}

}  // namespace
}  // namespace keltun
