// File faults of the place a save goes to, met by the whole program: a
// read-only file, a directory named like the file, a working directory that
// is gone. Each is reported, and nothing is left or changed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program/CodeFile.h"
#include "support/FaultRun.h"
#include "support/Harness.h"
#include "support/SaveKit.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using testing::dropPrivileges;
using testing::expectReport;
using testing::kCannotSetUp;
using testing::kNobody;
using testing::kOld;
using testing::Outcome;
using testing::readFile;
using testing::runInChild;
using testing::SaveFault;
using testing::writeBytes;

TEST_F(SaveFault, ReadOnlyFileOfAnOrdinaryUserIsPermissionDenied) {
  writeBytes(dir() / "TESTBOX.BAS", kOld);
  ::chmod((dir() / "TESTBOX.BAS").c_str(), 0444);
  // Otherwise the directory alone would refuse the save.
  if (::geteuid() == 0 && (::chown(dir().c_str(), kNobody, kNobody) != 0 ||
                           ::chown((dir() / "TESTBOX.BAS").c_str(), kNobody, kNobody) != 0))
    GTEST_SKIP() << "cannot hand the directory to nobody here";
  const Outcome o = runInChild({dropPrivileges, [&] { return dir(); }});
  if (o.setup == kCannotSetUp) GTEST_SKIP() << "cannot drop root's privileges here";
  expectReport(o, "Permission denied");
  EXPECT_EQ(o.file, kOld);
  EXPECT_EQ(o.names, std::vector<std::string>{"TESTBOX.BAS"});
}

TEST_F(SaveFault, DirectoryNamedLikeTheFileIsPathFileAccessError) {
  fs::create_directory(dir() / "TESTBOX.BAS");
  writeBytes(dir() / "TESTBOX.BAS" / "inside", kOld);
  const Outcome o = runInChild({[] { return true; }, [&] { return dir(); }});
  expectReport(o, "Path/File access error");
  EXPECT_EQ(readFile(dir() / "TESTBOX.BAS" / "inside"), kOld);
  EXPECT_EQ(o.names, std::vector<std::string>{"TESTBOX.BAS"});
}

TEST_F(SaveFault, DeletedWorkingDirectoryIsPathNotFound) {
  const fs::path gone = dir() / "gone";
  fs::create_directory(gone);
  const Outcome o = runInChild({[&] { return ::chdir(gone.c_str()) == 0 && ::rmdir(gone.c_str()) == 0; },
                                [] { return fs::path("."); }});
  expectReport(o, "Path not found");
  EXPECT_EQ(o.file, "");
  EXPECT_FALSE(fs::exists(gone));
}

}  // namespace
}  // namespace keltun
