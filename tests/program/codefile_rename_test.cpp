// A save by rename: each temporary file in its own registry and never
// left behind, the mode a new file gets and an old file keeps, the owner,
// ACLs and attributes carried over, and a disk that fills while the
// temporary file is written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/Error.h"
#include "host/HeadlessHost.h"
#include "program/CodeFile.h"
#include "support/SaveKit.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Two saves in one process, as two headless runs in one test binary: each
// temporary file stands in its own registry, and one save's end leaves the
// other's record alone.
TEST(CodeFileRegistry, TwoFilesKeepTheirOwnTemporaryFile) {
  TempDir one, two;
  TempFileSlot tempsOne, tempsTwo;
  CodeFile first(tempsOne, one.path());
  CodeFile second(tempsTwo, two.path());

  first.open();
  ASSERT_FALSE(tempsOne.path().empty());
  EXPECT_TRUE(fs::exists(tempsOne.path()));
  EXPECT_EQ(fs::path(tempsOne.path()).parent_path(), one.path());
  EXPECT_TRUE(tempsTwo.path().empty());

  second.open();
  ASSERT_FALSE(tempsTwo.path().empty());
  EXPECT_EQ(fs::path(tempsTwo.path()).parent_path(), two.path());
  const std::string firstTemp = tempsOne.path();
  EXPECT_EQ(tempsOne.path(), firstTemp);

  // Abandoned by a fresh start: the first's record follows its new file only.
  first.open();
  EXPECT_FALSE(fs::exists(firstTemp));
  EXPECT_NE(tempsOne.path(), firstTemp);
  EXPECT_TRUE(fs::exists(tempsTwo.path()));

  first.writeLine("ONE");
  first.close();
  EXPECT_TRUE(tempsOne.path().empty());
  ASSERT_FALSE(tempsTwo.path().empty());
  EXPECT_TRUE(fs::exists(tempsTwo.path()));

  second.writeLine("TWO");
  second.close();
  EXPECT_TRUE(tempsTwo.path().empty());
  EXPECT_EQ(readFile(one.path() / "TESTBOX.BAS"), "CLS\r\nONE\r\n");
  EXPECT_EQ(readFile(two.path() / "TESTBOX.BAS"), "CLS\r\nTWO\r\n");
}

TEST(CodeFileRegistry, DroppedSaveClearsOnlyItsOwnRecord) {
  TempDir one, two;
  TempFileSlot tempsOne, tempsTwo;
  CodeFile kept(tempsTwo, two.path());
  kept.open();
  {
    CodeFile dropped(tempsOne, one.path());
    dropped.open();
    ASSERT_FALSE(tempsOne.path().empty());
  }
  EXPECT_TRUE(tempsOne.path().empty());
  ASSERT_FALSE(tempsTwo.path().empty());
  EXPECT_TRUE(fs::exists(tempsTwo.path()));
  kept.close();
  EXPECT_EQ(readFile(two.path() / "TESTBOX.BAS"), "CLS\r\n");
}

TEST_F(CodeFileTest, PermissionsOfANewFileFollowTheUmaskAndAnOldFileKeepsItsOwn) {
  struct {
    mode_t umask;
    std::optional<mode_t> earlier;
    mode_t expected;
  } const cases[] = {
      {022, std::nullopt, 0644}, {077, std::nullopt, 0600}, {002, std::nullopt, 0664},
      {022, 0640, 0640},         {077, 0664, 0664},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("umask " + std::to_string(c.umask) + ", expected " + std::to_string(c.expected));
    fs::remove(bas());
    if (c.earlier) {
      writeBytes(bas(), kOld);
      ::chmod(bas().c_str(), *c.earlier);
    }
    const mode_t before = ::umask(c.umask);
    const int code = save(file, {"X"});
    ::umask(before);
    ASSERT_EQ(code, 0);
    struct stat st {};
    ASSERT_EQ(::stat(bas().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
  }
}

// The file a rename leaves keeps the old one's owner and permission bits,
// less a setuid bit.
TEST(CodeFileKeeps, ModeAndOwnerThroughTheRename) {
  expectStanding({
      {"a symlink to a setuid file: no setuid bit afterwards",
       [&](const Standing& s) {
         writeBytes(s.other / "real.bas", kOld);
         ::chmod((s.other / "real.bas").c_str(), 04755);
         fs::create_symlink(s.other / "real.bas", s.bas());
       },
       0,
       [&](const Standing& s) {
         EXPECT_EQ(readFile(s.other / "real.bas"), kSavedX);
         EXPECT_EQ(statOf(s.other / "real.bas").st_mode & 07777, 0755u);
       }},
      {"another user's file saved by root keeps its owner and group",
       [&](const Standing& s) {
         writeBytes(s.bas(), kOld);
         ::chmod(s.bas().c_str(), 0600);
         ASSERT_EQ(::chown(s.bas().c_str(), kSomeoneElse, kTheirGroup), 0);
       },
       0,
       [&](const Standing& s) {
         const struct stat st = lstatOf(s.bas());
         EXPECT_EQ(st.st_uid, kSomeoneElse);
         EXPECT_EQ(st.st_gid, kTheirGroup);
         EXPECT_EQ(st.st_mode & 07777, 0600u);
       },
       true},
  });
}

// A rename would lose what only the old inode holds: its extended
// attributes, an access ACL among them, whose mask the group bits show.
TEST(CodeFileKeeps, AclsAndExtendedAttributes) {
  TempDir probe;
  writeBytes(probe.path() / "f", "");
  if (::setxattr((probe.path() / "f").c_str(), "user.probe", "1", 1, 0) != 0)
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  const std::string kSavedX = "CLS\r\nX\r\n";
  // 660: the owning group may only read; nobody may write.
  const std::string acl =
      aclBytes({{kUserObj, 6}, {kUser, 6, kNobody}, {kGroupObj, 4}, {kMask, 6}, {kOther, 0}});
  const std::string dirDefault =
      aclBytes({{kUserObj, 7}, {kUser, 7, kNobody}, {kGroupObj, 5}, {kMask, 7}, {kOther, 5}});
  struct {
    const char* name;
    bool hardLink;  // saved in place rather than by rename
  } const cases[] = {{"saved by rename", false}, {"saved in place", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir top;
    const fs::path bas = top.path() / "TESTBOX.BAS";
    writeBytes(bas, kOld);
    ::chmod(bas.c_str(), 0660);
    ASSERT_EQ(::setxattr(bas.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
        << std::strerror(errno);
    ASSERT_EQ(::setxattr(bas.c_str(), "user.keltun", "kept", 4, 0), 0);
    if (c.hardLink) fs::create_hard_link(bas, top.path() / "twin");
    TempFileSlot temps;
    CodeFile file(temps, top.path());
    EXPECT_EQ(save(file, {"X"}), 0);
    EXPECT_EQ(readFile(bas), kSavedX);
    EXPECT_EQ(attribute(bas, "system.posix_acl_access"), acl);
    EXPECT_EQ(attribute(bas, "user.keltun"), "kept");
    EXPECT_EQ(statOf(bas).st_mode & 07777, 0660u);
    EXPECT_EQ(names(top.path()), c.hardLink ? (Names{"TESTBOX.BAS", "twin"}) : Names{"TESTBOX.BAS"});
  }
  {
    SCOPED_TRACE("a default ACL of the directory is not given to a file that had none");
    TempDir top;
    const fs::path bas = top.path() / "TESTBOX.BAS";
    writeBytes(bas, kOld);
    ::chmod(bas.c_str(), 0644);
    ASSERT_EQ(
        ::setxattr(top.path().c_str(), "system.posix_acl_default", dirDefault.data(), dirDefault.size(), 0),
        0);
    TempFileSlot temps;
    CodeFile file(temps, top.path());
    EXPECT_EQ(save(file, {"X"}), 0);
    EXPECT_EQ(readFile(bas), kSavedX);
    EXPECT_EQ(attribute(bas, "system.posix_acl_access"), std::nullopt);
    EXPECT_EQ(statOf(bas).st_mode & 07777, 0644u);
  }
  {
    // The temporary file is created for its owner alone, then given what a
    // file created with 0666 gets here: the umask does not count, and the
    // mask lets nobody write.
    SCOPED_TRACE("a new file takes the directory's default ACL as a file created with 0666 would");
    TempDir top;
    ASSERT_EQ(
        ::setxattr(top.path().c_str(), "system.posix_acl_default", dirDefault.data(), dirDefault.size(), 0),
        0);
    const mode_t before = ::umask(077);
    TempFileSlot temps;
    CodeFile file(temps, top.path());
    const int code = save(file, {"X"});
    ::umask(before);
    EXPECT_EQ(code, 0);
    const fs::path bas = top.path() / "TESTBOX.BAS";
    EXPECT_EQ(readFile(bas), kSavedX);
    EXPECT_EQ(statOf(bas).st_mode & 07777, 0664u);
    EXPECT_EQ(attribute(bas, "system.posix_acl_access"),
              aclBytes({{kUserObj, 6}, {kUser, 7, kNobody}, {kGroupObj, 5}, {kMask, 6}, {kOther, 4}}));
  }
}

TEST(CodeFileErrors, FullDiskIsDiskFull) {
  TempDir top;
  const fs::path disk = top.path() / "disk";
  Tmpfs tmpfs(disk, "size=64k");
  if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here; the write seam below stands in";
  writeBytes(disk / "TESTBOX.BAS", kOld);
  fill(disk / "filler");
  TempFileSlot temps;
  CodeFile file(temps, disk);
  EXPECT_EQ(save(file, {"X"}), err::DiskFull);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(readFile(disk / "TESTBOX.BAS"), kOld);
  EXPECT_EQ(names(disk), (Names{"TESTBOX.BAS", "filler"}));
}

TEST(CodeFileErrors, ReadOnlyFileSystemIsPermissionDenied) {
  TempDir top;
  const fs::path disk = top.path() / "disk";
  Tmpfs tmpfs(disk, "size=64k");
  if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  writeBytes(disk / "TESTBOX.BAS", kOld);
  ASSERT_TRUE(tmpfs.makeReadOnly());
  TempFileSlot temps;
  CodeFile file(temps, disk);
  EXPECT_EQ(save(file, {"X"}), err::PermissionDenied);
  EXPECT_EQ(readFile(disk / "TESTBOX.BAS"), kOld);
}

CodeFile::Room byteByByte(std::size_t) { return {1}; }

TEST(CodeFileErrors, WriteThatFailsPartWayLeavesTheEarlierFile) {
  struct {
    const char* name;
    int writesLeft;  // "CLS" is the first write, each line one more
    int errnum;
    int code;
  } const cases[] = {
      {"disk full at CLS", 0, ENOSPC, err::DiskFull},
      {"disk full at the second line", 2, ENOSPC, err::DiskFull},
      {"quota exceeded at the first line", 1, EDQUOT, err::DiskFull},
      {"device error at the last line", 3, EIO, err::DeviceIOError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeBytes(dir.path() / "TESTBOX.BAS", kOld);
    TempFileSlot temps;
    CodeFile file(temps, dir.path(), fillingDisk(c.writesLeft, c.errnum));
    EXPECT_EQ(save(file, {"ONE", "TWO", "THREE"}), c.code);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readFile(dir.path() / "TESTBOX.BAS"), kOld);
    EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
  }
}

TEST(CodeFileErrors, ShortWritesAreCarriedOn) {
  TempDir dir;
  TempFileSlot temps;
  CodeFile file(temps, dir.path(), &byteByByte);
  ASSERT_EQ(save(file, {"PRINT STRING$(160, 219 )"}), 0);
  EXPECT_EQ(readFile(dir.path() / "TESTBOX.BAS"), "CLS\r\nPRINT STRING$(160, 219 )\r\n");
}

}  // namespace
}  // namespace keltun
