// TESTBOX.BAS through its public calls: the bytes of a save, open, close
// and reset, a line with no file open, and the error codes of file faults.
// What each way of saving keeps is in codefile_place_test.cpp,
// codefile_rename_test.cpp and codefile_inplace_test.cpp.

#include "program/CodeFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Error.h"
#include "support/SaveKit.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// ---------------------------------------------------------------------------
// The bytes of a save.

struct BytesCase {
  const char* name;
  // Passed to the save without line ends and without the CLS line, which the save writes itself.
  std::vector<std::string> lines;
  std::string file;
};

TEST(CodeFileBytes, LinesAsGivenEachEndedByCrLf) {
  // The strings holding a zero byte give their length, since a string made from a bare literal
  // would stop at the zero. For the expected file that is 3 for CLS, 2 for CR LF, 3 data bytes and
  // 2 more for CR LF: 10.
  const BytesCase cases[] = {
      {"nothing but CLS", {}, "CLS\r\n"},
      {"an empty line", {""}, "CLS\r\n\r\n"},
      {"full-screen box of 219",
       {"PRINT STRING$(160, 219 )", "FOR I% = 3 TO 21",
        "PRINT STRING$(6, 219 ); SPACE$(68); STRING$(6, 219 )", "NEXT", "PRINT STRING$(160, 219 )"},
       "CLS\r\nPRINT STRING$(160, 219 )\r\nFOR I% = 3 TO 21\r\n"
       "PRINT STRING$(6, 219 ); SPACE$(68); STRING$(6, 219 )\r\nNEXT\r\nPRINT STRING$(160, 219 )\r\n"},
      {"box characters are single cp437 bytes", {cp("╦═╗ ║")}, "CLS\r\n\xCB\xCD\xBB\x20\xBA\r\n"},
      {"bytes 0, 26 and 255 pass through; no end-of-file mark",
       {std::string("\0\x1A\xFF", 3)},
       std::string("CLS\r\n\0\x1A\xFF\r\n", 10)},
      {"a 97-character line stays one line",
       {std::string(97, 'X')},
       "CLS\r\n" + std::string(97, 'X') + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TempFileSlot temps;
    CodeFile file(temps, dir.path());
    ASSERT_EQ(save(file, c.lines), 0);
    const std::string bytes = readFile(file.path());
    EXPECT_EQ(bytes, c.file);
    // The same first line by byte value, so that this check does not rest on how the literals in
    // the cases are escaped.
    EXPECT_EQ(bytes.substr(0, 5), std::string({67, 76, 83, 13, 10}));
    EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
  }
}

// ---------------------------------------------------------------------------
// Open, close and reset.

TEST_F(CodeFileTest, SecondSaveLeavesOnlyItsOwnLines) {
  // The second save is the shorter one on purpose: 13 bytes after 17. Bytes left over from the
  // first would show up at the end of the file.
  ASSERT_EQ(save(file, {"FIRST", "BOX"}), 0);
  ASSERT_EQ(save(file, {"SECOND"}), 0);
  EXPECT_EQ(saved(), "CLS\r\nSECOND\r\n");
  TempFileSlot laterTemps;
  // It shares nothing with the first CodeFile but the directory, so the result cannot depend on
  // state held in memory.
  CodeFile later(laterTemps, dir.path());  // the next run
  ASSERT_EQ(save(later, {"THIRD"}), 0);
  EXPECT_EQ(saved(), "CLS\r\nTHIRD\r\n");
}

TEST_F(CodeFileTest, EarlierFileStandsUntilTheSaveIsClosed) {
  writeBytes(bas(), kOld);
  file.open();
  file.writeLine("NEW");
  EXPECT_TRUE(file.isOpen());
  // Read while the save is still open: the new line has gone to the temporary file, and close() is
  // what puts it in place of the old bytes.
  EXPECT_EQ(saved(), kOld);
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(saved(), "CLS\r\nNEW\r\n");
  EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
}

TEST_F(CodeFileTest, OpeningAgainStartsAfreshAndLeavesNoTemporaryFile) {
  file.open();
  file.writeLine("ABANDONED");
  // No close() comes before this second open(), so the first temporary file has to be removed
  // here; the directory listing at the end would show it otherwise.
  file.open();
  file.writeLine("KEPT");
  file.close();
  EXPECT_EQ(saved(), "CLS\r\nKEPT\r\n");
  EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
}

TEST_F(CodeFileTest, SaveDroppedWithTheProgramLeavesTheEarlierFile) {
  writeBytes(bas(), kOld);
  {
    TempFileSlot droppedTemps;
    CodeFile dropped(droppedTemps, dir.path());
    dropped.open();
    // The block ends without a close(), which leaves the destructor to discard the temporary file.
    // The registry is declared first and so outlives the CodeFile that uses it.
    dropped.writeLine("HALF");
  }
  EXPECT_EQ(saved(), kOld);
  EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
}

TEST_F(CodeFileTest, WriteWithNoFileOpenIsBadFileNameOrNumber) {
  writeBytes(bas(), kOld);
  for (const char* when : {"before any open", "after close"}) {
    SCOPED_TRACE(when);
    try {
      file.writeLine("STRAY");
      FAIL() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code(), err::BadFileNameOrNumber);
    }
    // The failed write only throws. Cutting the file back to CLS on this error is the work of
    // ErrorTrap, not of writeLine().
    EXPECT_EQ(saved(), kOld);
    // Sets up the second pass: the file has now been opened and closed once. That save leaves only
    // the CLS line, so the old bytes are written back for the next comparison.
    file.open();
    file.close();
    writeBytes(bas(), kOld);
  }
}

TEST_F(CodeFileTest, CloseWithNoFileOpenDoesNothing) {
  file.close();
  EXPECT_TRUE(names(dir.path()).empty());
  writeBytes(bas(), kOld);
  file.close();
  file.close();
  EXPECT_EQ(saved(), kOld);
}

TEST_F(CodeFileTest, ResetLeavesOnlyClsAndClosesTheFile) {
  writeBytes(bas(), kOld);
  // Works without an open() before it and replaces the earlier file at once, with no close()
  // needed.
  file.reset();
  EXPECT_EQ(saved(), "CLS\r\n");
  EXPECT_FALSE(file.isOpen());
  // A reset in the middle of a save drops its lines.
  file.open();
  file.writeLine("LOST");
  file.reset();
  EXPECT_EQ(saved(), "CLS\r\n");
  EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
}

// ---------------------------------------------------------------------------
// File errors from real faults. After each failure TESTBOX.BAS is as it was
// and no temporary file is left.

TEST(CodeFileErrors, ErrnoToCode) {
  // Several errnos share one code. A file grown too large counts as a full disk, and EINVAL and
  // ENAMETOOLONG give the same code as EIO.
  struct {
    int errnum;
    int code;
  } const cases[] = {
      {ENOSPC, err::DiskFull},
      {EDQUOT, err::DiskFull},
      {EACCES, err::PermissionDenied},
      {EPERM, err::PermissionDenied},
      {EROFS, err::PermissionDenied},
      {ENOENT, err::PathNotFound},
      {ENOTDIR, err::PathNotFound},
      {EISDIR, err::PathFileAccessError},
      {ELOOP, err::PathFileAccessError},
      {EFBIG, err::DiskFull},
      {EMFILE, err::TooManyFiles},
      {ENFILE, err::TooManyFiles},
      {EIO, err::DeviceIOError},
      {EINVAL, err::DeviceIOError},
      {ENAMETOOLONG, err::DeviceIOError},
  };
  for (const auto& c : cases) EXPECT_EQ(fileErrorCode(c.errnum), c.code) << "errno " << c.errnum;
}

TEST(CodeFileErrors, ReadOnlyFileOrDirectoryForAnOrdinaryUser) {
  struct {
    const char* name;
    // With nullopt no file is made, and the save has to create one.
    std::optional<mode_t> file;  // TESTBOX.BAS before the save, if any
    mode_t dir;
    int code;
    std::string after;
  } const cases[] = {
      {"read-only file", 0444, 0777, err::PermissionDenied, kOld},
      {"writable file (control)", 0666, 0777, 0, "CLS\r\nX\r\n"},
      {"writable file in a read-only directory: saved in place", 0666, 0555, 0, "CLS\r\nX\r\n"},
      {"another's writable file in a sticky directory: saved in place", 0666, 01777, 0, "CLS\r\nX\r\n"},
      {"read-only file in a read-only directory", 0444, 0555, err::PermissionDenied, kOld},
      // In place, the old bytes could not be read back after a failure.
      {"another's write-only file", 0222, 0777, err::PermissionDenied, kOld},
      {"another's write-only file in a read-only directory", 0222, 0555, err::PermissionDenied, kOld},
      {"no file, read-only directory", std::nullopt, 0555, err::PermissionDenied, ""},
  };
  // Another's file takes root to make, who then saves as nobody.
  std::string notRun;
  for (const auto& c : cases) {
    // The start of the name decides whether a case needs root, so a renamed case must keep
    // "another's" in front.
    if (::geteuid() != 0 && std::string_view(c.name).starts_with("another's")) {
      notRun += std::string(notRun.empty() ? "" : "; ") + c.name;
      continue;
    }
    SCOPED_TRACE(c.name);
    TempDir top;
    ::chmod(top.path().c_str(), 0755);
    // The case's directory mode goes on d, one level down, while top stays at 0755 so that the
    // unprivileged user can reach it.
    const fs::path dir = top.path() / "d";
    fs::create_directory(dir);
    // The file is made before d gets its mode: an ordinary user could not create it in a 0555
    // directory.
    if (c.file) {
      writeBytes(dir / "TESTBOX.BAS", kOld);
      ::chmod((dir / "TESTBOX.BAS").c_str(), *c.file);
    }
    ::chmod(dir.c_str(), c.dir);
    const int code = asUnprivileged([&] {
      TempFileSlot temps;
      CodeFile file(temps, dir);
      return save(file, {"X"});
    });
    // Tested before the expected code, so that a failed drop of privileges is not reported as a
    // wrong result. The skip returns from the whole test, and later cases do not run.
    if (code == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop root's privileges here";
    // EXPECT rather than ASSERT, so that a mismatch still reaches the chmod below. An ordinary
    // user cannot remove a file from a 0555 directory.
    EXPECT_EQ(code, c.code);
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(readFile(dir / "TESTBOX.BAS"), c.after);
    // A file is expected if there was one before or the save succeeded. With no file and a
    // read-only directory the listing must be empty.
    EXPECT_EQ(names(dir), c.file || c.code == 0 ? Names{"TESTBOX.BAS"} : Names{});
  }
  if (!notRun.empty()) GTEST_SKIP() << "not run, another user's file needs root: " << notRun;
}

TEST(CodeFileErrors, NoDescriptorLeftIsTooManyFiles) {
  TempDir dir;
  writeBytes(dir.path() / "TESTBOX.BAS", kOld);
  // The limit and the used-up descriptors hold for a whole process, and the checks after this call
  // need descriptors of their own to read the file.
  const int code = inChild([&] {
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = 64;
    ::setrlimit(RLIMIT_NOFILE, &lim);
    // A sanitizer's first check of a type needs a descriptor: check both now.
    (void)BasicError(err::TooManyFiles);
    TempFileSlot temps;
    TempFileRegistry& registry = temps;
    registry.clear();
    (void)temps.path();
    // Copies descriptor 0 until none is left. If 0 is closed, dup() fails at once, so open() fills
    // the gap and dup() can go on; the loop ends when both fail.
    while (::dup(0) >= 0 || ::open("/", O_RDONLY) >= 0) {
    }
    CodeFile file(temps, dir.path());
    return save(file, {"X"});
  });
  EXPECT_EQ(code, err::TooManyFiles);
  EXPECT_EQ(readFile(dir.path() / "TESTBOX.BAS"), kOld);
  EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
}

}  // namespace
}  // namespace keltun
