// The error trap: which errors the program survives, and what a failed unit
// of work leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console/Console.h"
#include "console/Error.h"
#include "host/HeadlessHost.h"
#include "program/CodeFile.h"
#include "program/ErrorTrap.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

using testing::readFile;

class ErrorTrapTest : public ::testing::Test {
 protected:
  HeadlessHost host;
  Console con{host};
  testing::TempDir dir;
  TempFileSlot temps;
  CodeFile file{temps, dir.path()};
  ErrorTrap trap{file};

  void SetUp() override { con.clearScreen(); }
  std::string saved() { return readFile(file.path()); }
  std::string rowText(int r) { return testing::rowBytes(con.frame(), r); }
  void writeOld() { std::ofstream(file.path(), std::ios::binary) << "CLS\r\nOLD\r\n"; }
};

std::string padded(std::string_view s) { return std::string(s) + std::string(80 - s.size(), ' '); }

TEST_F(ErrorTrapTest, IllegalFunctionCallSkipsTheRestOfTheUnitOnly) {
  trap.unit([&] { con.print() << "a" << charOf(300) << "b" << lineEnd; });
  // "a" stays, "b" and the line break are skipped, and nothing is shown.
  EXPECT_EQ(rowText(1), padded("a"));
  EXPECT_EQ(con.screen().row(), 1);
  EXPECT_EQ(con.screen().column(), 2);

  // The same bad value fails again in the next unit; a unit without it runs.
  trap.unit([&] { con.print() << "c" << charOf(300) << lineEnd; });
  trap.unit([&] { con.print() << "d" << lineEnd; });
  EXPECT_EQ(rowText(1), padded("acd"));
  EXPECT_EQ(con.screen().row(), 2);
  EXPECT_EQ(rowText(2), padded(""));

  // A value being computed keeps what it held.
  std::string value = "kept";
  trap.unit([&] { value = charOf(-1); });
  EXPECT_EQ(value, "kept");
  EXPECT_FALSE(std::filesystem::exists(file.path()));
}

TEST_F(ErrorTrapTest, WriteWithNoFileOpenResetsTheFileEachTime) {
  writeOld();
  int unitsAfter = 0;
  for (int i = 0; i < 3; ++i) {
    trap.unit([&] { file.writeLine("PRINT STRING$(160, 219 )"); });
    trap.unit([&] { ++unitsAfter; });
  }
  EXPECT_EQ(saved(), "CLS\r\n");
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(unitsAfter, 3);
  file.close();  // nothing to close
  EXPECT_EQ(saved(), "CLS\r\n");
  EXPECT_EQ(rowText(1), padded(""));
}

TEST_F(ErrorTrapTest, StrayWriteAfterASaveReplacesTheSavedBox) {
  file.open();
  trap.unit([&] { file.writeLine("NEXT"); });
  file.close();
  ASSERT_EQ(saved(), "CLS\r\nNEXT\r\n");
  trap.unit([&] { file.writeLine("NEXT"); });
  EXPECT_EQ(saved(), "CLS\r\n");
}

TEST_F(ErrorTrapTest, OtherErrorsLeaveTheUnitAsThrown) {
  for (int code : {err::Overflow, err::OutOfMemory, err::TypeMismatch, err::OutOfStringSpace,
                   err::DeviceIOError, err::DiskFull, err::TooManyFiles, err::PermissionDenied,
                   err::DiskNotReady, err::DiskMediaError, err::PathFileAccessError, err::PathNotFound}) {
    SCOPED_TRACE(code);
    bool after = false;
    try {
      trap.unit([&] {
        throw BasicError(code);
        after = true;
      });
      FAIL() << "the error was swallowed";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code(), code);
    }
    EXPECT_FALSE(after);
  }
  EXPECT_THROW(trap.unit([] { throw ProgramExit{0}; }), ProgramExit);
}

TEST_F(ErrorTrapTest, FailureDuringTheResetIsFatalEvenInsideAnotherUnit) {
  // A directory where the file should be: the reset cannot make the file.
  std::filesystem::create_directory(file.path());
  ErrorTrap outer{file};
  bool outerWentOn = false;
  try {
    outer.unit([&] {
      trap.unit([&] { file.writeLine("X"); });
      outerWentOn = true;
    });
    FAIL() << "the failed reset was survived";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.code(), err::PathFileAccessError);
  }
  EXPECT_FALSE(outerWentOn);
}

}  // namespace
}  // namespace keltun
