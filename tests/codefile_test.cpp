// TESTBOX.BAS: the bytes of a save, replacement of the earlier file, and the
// file errors a save meets on a real disk (full, read-only, missing, ...).

#include "program/CodeFile.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/Error.h"
#include "host/HeadlessHost.h"
#include "shell/Shell.h"
#include "support/Harness.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using testing::cp;
using testing::readFile;
using testing::TempDir;

// Truncates and rewrites the file that is already there, so its inode, links and permission bits
// stay. The stream closes on return, which puts the bytes in the file before the caller goes on.
void writeBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every name under the directory, so a left-over temporary file shows.
std::vector<std::string> names(const fs::path& dir) {
  // Paths are relative to `dir`, so results can be compared between temporary directories, and a
  // file inside a subdirectory shows as "sub/file". Symlinks to directories are listed but not
  // entered.
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.push_back(e.path().lexically_relative(dir).string());
  // Directory order is unspecified; sorting lets the tests compare with a fixed list.
  std::sort(out.begin(), out.end());
  return out;
}

using Names = std::vector<std::string>;

// Compares device and inode rather than contents, so two separate files with equal text do not
// pass as one.
bool sameFileOf(const fs::path& a, const fs::path& b) { return fs::equivalent(a, b); }

// The write seam: a disk that fills up after a number of writes, and one
// that takes a single byte at a time.
CodeFile::Disk fillingDisk(int writesLeft, int errnum) {
  // The closure carries the count, hence `mutable`. With writesLeft 2 the first two requests get
  // all the room they ask for, and the third and later ones get none and the given errno.
  return [writesLeft, errnum](std::size_t size) mutable -> CodeFile::Room {
    if (writesLeft-- > 0) return {size};
    return {0, errnum};
  };
}

// A whole save; the error code it fails with, 0 when it succeeds.
int save(CodeFile& file, const std::vector<std::string>& lines) {
  // Only BasicError becomes a result; any other exception goes on to the test and fails it. The
  // code does not tell whether open, a line or close failed, so tests that care arrange the fault
  // for one step.
  try {
    file.open();
    for (const auto& l : lines) file.writeLine(l);
    file.close();
    return 0;
  } catch (const BasicError& e) {
    return e.code();
  }
}

// Runs `body` in a child process; its result travels back as the exit status.
int inChild(const std::function<int()>& body) {
  // The child is a copy of the test process, so limits and user ids changed in it end with it. An
  // EXPECT that fails there would not reach the parent's result, so `body` has to report through
  // its return value, which must fit the 0 to 255 of an exit status.
  const pid_t pid = ::fork();
  if (pid == 0) {
    int r = 99;
    try {
      r = body();
    } catch (...) {
      // No exception may leave this block: the child would otherwise unwind into the test runner
      // and carry on with the parent's tests.
      r = 98;
    }
    ::_exit(r);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal has no exit status, and -1 matches no code that a body can send
  // back.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Travels back through the same exit status as the save's error codes, so it has to differ from
// each of them.
constexpr int kCannotDropPrivileges = 77;

// As a user without root's power to ignore permission bits.
int asUnprivileged(const std::function<int()>& body) {
  // Done in a child because a process that has given up root this way cannot take it back.
  return inChild([&] {
    if (::geteuid() == 0) {
      // The order matters: groups first, then the group id, and the user id last, since after
      // setuid the process no longer has the right to change its groups.
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        return kCannotDropPrivileges;
    }
    return body();
  });
}

const std::string kOld = "CLS\r\nPRINT \"OLD\"\r\n";

// ---------------------------------------------------------------------------
// The bytes of a save.

struct BytesCase {
  // The lines are given without their ends, while `file` is the whole expected content, including
  // the CLS line that the caller never passes.
  const char* name;
  std::vector<std::string> lines;
  std::string file;
};

// CLS comes from the save itself, so no lines at all still give five bytes. The case with byte 0
// passes explicit lengths, because a string built from a bare literal would stop there; its 10
// bytes are 5 for CLS, 3 for the line and 2 for its end.
TEST(CodeFileBytes, LinesAsGivenEachEndedByCrLf) {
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
    // The file is declared after its slot and so is destroyed first. It needs the slot in its
    // destructor, where an unfinished save clears its record.
    CodeFile file(temps, dir.path());
    ASSERT_EQ(save(file, c.lines), 0);
    const std::string bytes = readFile(file.path());
    EXPECT_EQ(bytes, c.file);
    // The first line once more as plain numbers, C L S CR LF, so that this check does not rest on
    // the escapes used in the table.
    EXPECT_EQ(bytes.substr(0, 5), std::string({67, 76, 83, 13, 10}));
    EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
  }
}

// ---------------------------------------------------------------------------
// Open, close and reset.

class CodeFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  TempFileSlot temps;
  // Members are destroyed in reverse order, so the file goes before the slot it reports to and
  // before the directory it writes in. Keep this order.
  CodeFile file{temps, dir.path()};
  fs::path bas() const { return dir.path() / "TESTBOX.BAS"; }
  std::string saved() const { return readFile(bas()); }
};

// Replacement has to hold both for a second save through one object and for a new object that
// finds a file it did not write.
TEST_F(CodeFileTest, SecondSaveLeavesOnlyItsOwnLines) {
  ASSERT_EQ(save(file, {"FIRST", "BOX"}), 0);
  ASSERT_EQ(save(file, {"SECOND"}), 0);
  EXPECT_EQ(saved(), "CLS\r\nSECOND\r\n");
  TempFileSlot laterTemps;
  CodeFile later(laterTemps, dir.path());  // the next run
  ASSERT_EQ(save(later, {"THIRD"}), 0);
  EXPECT_EQ(saved(), "CLS\r\nTHIRD\r\n");
}

// Lines collect in a temporary file and reach TESTBOX.BAS only at close, so whoever reads it
// during a save sees the whole old text, never a part of the new.
TEST_F(CodeFileTest, EarlierFileStandsUntilTheSaveIsClosed) {
  writeBytes(bas(), kOld);
  file.open();
  file.writeLine("NEW");
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(saved(), kOld);
  file.close();
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(saved(), "CLS\r\nNEW\r\n");
  EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
}

TEST_F(CodeFileTest, OpeningAgainStartsAfreshAndLeavesNoTemporaryFile) {
  file.open();
  file.writeLine("ABANDONED");
  // Opening with a save still under way drops that save: its lines are not carried over and its
  // temporary file is removed.
  file.open();
  file.writeLine("KEPT");
  file.close();
  EXPECT_EQ(saved(), "CLS\r\nKEPT\r\n");
  EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
}

// Without a close the destructor must discard, not publish. The inner scope ends the save while
// the directory still exists to be checked.
TEST_F(CodeFileTest, SaveDroppedWithTheProgramLeavesTheEarlierFile) {
  writeBytes(bas(), kOld);
  {
    TempFileSlot droppedTemps;
    CodeFile dropped(droppedTemps, dir.path());
    dropped.open();
    dropped.writeLine("HALF");
  }
  EXPECT_EQ(saved(), kOld);
  EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
}

// Two saves in one process, as two headless runs in one test binary: each
// temporary file stands in its own registry, and one save's end leaves the
// other's record alone.
TEST(CodeFileRegistry, TwoFilesKeepTheirOwnTemporaryFile) {
  TempDir one, two;
  TempFileSlot tempsOne, tempsTwo;
  CodeFile first(tempsOne, one.path());
  CodeFile second(tempsTwo, two.path());

  first.open();
  // The slot has to name the temporary file as soon as open returns, not first at close.
  ASSERT_FALSE(tempsOne.path().empty());
  EXPECT_TRUE(fs::exists(tempsOne.path()));
  // The temporary file stands beside its target because a rename works only within one file
  // system.
  EXPECT_EQ(fs::path(tempsOne.path()).parent_path(), one.path());
  EXPECT_TRUE(tempsTwo.path().empty());

  second.open();
  ASSERT_FALSE(tempsTwo.path().empty());
  EXPECT_EQ(fs::path(tempsTwo.path()).parent_path(), two.path());
  // A copy, since the slot's own path changes when the first file is opened again below.
  const std::string firstTemp = tempsOne.path();
  EXPECT_EQ(tempsOne.path(), firstTemp);

  // Abandoned by a fresh start: the first's record follows its new file only.
  first.open();
  // Opening again must delete the old temporary file and also record a new name; a slot left on
  // the old name would point at a file that is gone.
  EXPECT_FALSE(fs::exists(firstTemp));
  EXPECT_NE(tempsOne.path(), firstTemp);
  EXPECT_TRUE(fs::exists(tempsTwo.path()));

  first.writeLine("ONE");
  first.close();
  // After close there is no temporary file left, so the record must be empty; the second save is
  // still open and keeps its own.
  EXPECT_TRUE(tempsOne.path().empty());
  ASSERT_FALSE(tempsTwo.path().empty());
  EXPECT_TRUE(fs::exists(tempsTwo.path()));

  second.writeLine("TWO");
  second.close();
  EXPECT_TRUE(tempsTwo.path().empty());
  EXPECT_EQ(readFile(one.path() / "TESTBOX.BAS"), "CLS\r\nONE\r\n");
  EXPECT_EQ(readFile(two.path() / "TESTBOX.BAS"), "CLS\r\nTWO\r\n");
}

// The save that was opened first outlives the dropped one, so a registry shared between the two
// would lose its record here.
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
  // No line was written, so the finished file holds CLS alone.
  kept.close();
  EXPECT_EQ(readFile(two.path() / "TESTBOX.BAS"), "CLS\r\n");
}

TEST_F(CodeFileTest, WriteWithNoFileOpenIsBadFileNameOrNumber) {
  writeBytes(bas(), kOld);
  // One body serves both moments: the open and close at its end turn the second round into "after
  // close". They also replace the file with a bare CLS, so the old text is put back for the next
  // comparison.
  for (const char* when : {"before any open", "after close"}) {
    SCOPED_TRACE(when);
    try {
      file.writeLine("STRAY");
      FAIL() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.code(), err::BadFileNameOrNumber);
    }
    EXPECT_EQ(saved(), kOld);
    file.open();
    file.close();
    writeBytes(bas(), kOld);
  }
}

// In an empty directory a stray close creates nothing, and with a file there it replaces nothing,
// however often it is called.
TEST_F(CodeFileTest, CloseWithNoFileOpenDoesNothing) {
  file.close();
  EXPECT_TRUE(names(dir.path()).empty());
  writeBytes(bas(), kOld);
  file.close();
  file.close();
  EXPECT_EQ(saved(), kOld);
}

// A reset is a complete save of no lines: it replaces the file at once, needs no close, and leaves
// nothing open.
TEST_F(CodeFileTest, ResetLeavesOnlyClsAndClosesTheFile) {
  writeBytes(bas(), kOld);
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

// A new file gets 0666 less the umask, so 022 gives 0644 and 077 gives 0600. An existing file's
// bits win over the umask: 0664 stays 0664 even under 077, although the text was written anew.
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
    // The numbers appear in decimal in a failure message: umask 022 reads as 18 and mode 0644 as
    // 420.
    SCOPED_TRACE("umask " + std::to_string(c.umask) + ", expected " + std::to_string(c.expected));
    // The file of the case before would otherwise count as the earlier file and pass on its
    // permissions.
    fs::remove(bas());
    if (c.earlier) {
      writeBytes(bas(), kOld);
      ::chmod(bas().c_str(), *c.earlier);
    }
    // The umask belongs to the whole process, so it is put back before any assertion can leave the
    // test.
    const mode_t before = ::umask(c.umask);
    const int code = save(file, {"X"});
    ::umask(before);
    ASSERT_EQ(code, 0);
    struct stat st {};
    ASSERT_EQ(::stat(bas().c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits together with setuid, setgid and
    // sticky.
    EXPECT_EQ(st.st_mode & 07777, c.expected);
  }
}

// ---------------------------------------------------------------------------
// What stands at TESTBOX.BAS stays what it was: links, owner and permission
// bits survive a save, and a refused save changes nothing.

struct Standing {
  fs::path dir;    // where the program saves
  fs::path other;  // a second directory, for link targets
  fs::path bas() const { return dir / "TESTBOX.BAS"; }
};

struct StandingCase {
  const char* name;
  // Runs after both directories are made and before the listing of `other` is taken, so what it
  // creates there counts as already present.
  std::function<void(const Standing&)> arrange;
  int code;                                    // the save's error code; 0 for success
  std::function<void(const Standing&)> check;  // afterwards, beside the common checks
  bool needsRoot = false;
};

// Does not follow a symlink, unlike statOf below, which describes the target. Both use EXPECT
// because ASSERT cannot be used in a function that returns a value; after a failure the caller
// gets a zeroed struct.
struct stat lstatOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}
struct stat statOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st;
}

// The ids need no account behind them, as chown takes any number. They differ from each other so
// that a swapped owner and group would show.
constexpr uid_t kSomeoneElse = 4321;
constexpr gid_t kTheirGroup = 4322;

TEST(CodeFileKeeps, WhatStandsThere) {
  const std::string kNew = "CLS\r\nX\r\n";
  const StandingCase cases[] = {
      {"a symlink to a file elsewhere: the file gets the text, the link stays",
       [&](const Standing& s) {
         writeBytes(s.other / "real.bas", kOld);
         ::chmod((s.other / "real.bas").c_str(), 0640);
         fs::create_symlink(s.other / "real.bas", s.bas());
       },
       0,
       [&](const Standing& s) {
         EXPECT_EQ(fs::read_symlink(s.bas()), s.other / "real.bas");
         EXPECT_EQ(readFile(s.other / "real.bas"), kNew);
         EXPECT_EQ(statOf(s.other / "real.bas").st_mode & 07777, 0640u);
       }},
      {"a relative symlink through a second link",
       [&](const Standing& s) {
         writeBytes(s.other / "real.bas", kOld);
         // A relative target counts from the directory that holds the link, not from the current
         // one: TESTBOX.BAS leads to other/hop, and from there "../other/real.bas" leads back into
         // `other`.
         fs::create_symlink("../other/real.bas", s.other / "hop");
         fs::create_symlink("../other/hop", s.bas());
       },
       0,
       [&](const Standing& s) {
         EXPECT_EQ(fs::read_symlink(s.bas()), "../other/hop");
         EXPECT_TRUE(fs::is_symlink(s.other / "hop"));
         EXPECT_EQ(readFile(s.other / "real.bas"), kNew);
       }},
      {"a symlink to a setuid file: no setuid bit afterwards",
       [&](const Standing& s) {
         writeBytes(s.other / "real.bas", kOld);
         ::chmod((s.other / "real.bas").c_str(), 04755);
         fs::create_symlink(s.other / "real.bas", s.bas());
       },
       0,
       [&](const Standing& s) {
         EXPECT_EQ(readFile(s.other / "real.bas"), kNew);
         EXPECT_EQ(statOf(s.other / "real.bas").st_mode & 07777, 0755u);
       }},
      {"a symlink that points nowhere is refused, and nothing is created",
       [&](const Standing& s) { fs::create_symlink(s.other / "missing.bas", s.bas()); }, err::PathNotFound,
       [&](const Standing& s) {
         EXPECT_EQ(fs::read_symlink(s.bas()), s.other / "missing.bas");
         // A plain open with O_CREAT would follow the link and create the file it names; the save
         // must not.
         EXPECT_FALSE(fs::exists(s.other / "missing.bas"));
       }},
      {"a symlink to /dev/null: written through, the device untouched",
       [&](const Standing& s) { fs::create_symlink("/dev/null", s.bas()); }, 0,
       [&](const Standing& s) {
         EXPECT_EQ(fs::read_symlink(s.bas()), "/dev/null");
         // Renaming a temporary file over the target, as may be done for a plain file, would put a
         // regular file in place of the device, so its type and mode are checked as well.
         EXPECT_TRUE(S_ISCHR(statOf("/dev/null").st_mode));
         EXPECT_EQ(statOf("/dev/null").st_mode & 07777, 0666u);
       }},
      {"a symlink to /dev/full is Disk full",
       [&](const Standing& s) { fs::create_symlink("/dev/full", s.bas()); }, err::DiskFull,
       [&](const Standing& s) {
         // On Linux each write to /dev/full fails with ENOSPC, which gives a disk-full error
         // without filling anything.
         EXPECT_EQ(fs::read_symlink(s.bas()), "/dev/full");
         EXPECT_TRUE(S_ISCHR(statOf("/dev/full").st_mode));
       }},
      {"a symlink to a FIFO is refused at once rather than waiting for a reader",
       [&](const Standing& s) {
         // Opening a FIFO for writing normally blocks until someone opens it for reading, and
         // nobody does here, so a save that waited would hang the test.
         ASSERT_EQ(::mkfifo((s.other / "fifo").c_str(), 0666), 0);
         fs::create_symlink(s.other / "fifo", s.bas());
       },
       err::PathFileAccessError, [&](const Standing& s) { EXPECT_TRUE(fs::is_fifo(s.other / "fifo")); }},
      {"a symlink to a directory", [&](const Standing& s) { fs::create_symlink(s.other, s.bas()); },
       err::PathFileAccessError, [&](const Standing& s) { EXPECT_TRUE(fs::is_symlink(s.bas())); }},
      {"a symlink to itself", [&](const Standing& s) { fs::create_symlink("TESTBOX.BAS", s.bas()); },
       err::PathFileAccessError, [&](const Standing& s) { EXPECT_TRUE(fs::is_symlink(s.bas())); }},
      {"a hard link: both names show the new text",
       [&](const Standing& s) {
         // A rename would give TESTBOX.BAS a new inode and leave the twin with the old text. The
         // link count of 2 and the equal inode prove that the file was rewritten in place.
         writeBytes(s.bas(), kOld);
         ::chmod(s.bas().c_str(), 0604);
         fs::create_hard_link(s.bas(), s.other / "twin.bas");
       },
       0,
       [&](const Standing& s) {
         EXPECT_EQ(readFile(s.other / "twin.bas"), kNew);
         EXPECT_EQ(lstatOf(s.bas()).st_nlink, 2u);
         EXPECT_TRUE(sameFileOf(s.bas(), s.other / "twin.bas"));
         EXPECT_EQ(statOf(s.bas()).st_mode & 07777, 0604u);
       }},
      {"a hard-linked setuid file loses the bit",
       [&](const Standing& s) {
         // Mode 06755 carries both setuid and setgid; both must be gone afterwards, while the 0755
         // below them stays.
         writeBytes(s.bas(), kOld);
         ::chmod(s.bas().c_str(), 06755);
         fs::create_hard_link(s.bas(), s.other / "twin.bas");
       },
       0, [&](const Standing& s) { EXPECT_EQ(statOf(s.bas()).st_mode & 07777, 0755u); }},
      {"another user's file saved by root keeps its owner and group",
       [&](const Standing& s) {
         // A temporary file made by root belongs to root, so a save that merely renamed it into
         // place would change the owner.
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;
    TempDir top;
    // The two directories are siblings because the relative links in the table go through
    // "../other".
    const Standing s{top.path() / "dir", top.path() / "other"};
    fs::create_directory(s.dir);
    fs::create_directory(s.other);
    c.arrange(s);
    const Names others = names(s.other);
    TempFileSlot temps;
    CodeFile file(temps, s.dir);
    EXPECT_EQ(save(file, {"X"}), c.code);
    EXPECT_FALSE(file.isOpen());
    c.check(s);
    EXPECT_EQ(names(s.dir), Names{"TESTBOX.BAS"});
    // The listing also covers the link's target directory, where a save through a symlink could
    // leave its temporary file.
    EXPECT_EQ(names(s.other), others) << "a temporary file was left, or a file created";
    std::error_code ec;
    // This follows symlinks, so it covers plain files and links to them and passes over devices,
    // FIFOs and directories. The error_code form is needed for the link to itself, where the other
    // form would throw.
    if (fs::is_regular_file(s.bas(), ec)) {
      EXPECT_EQ(readFile(s.bas()), c.code == 0 ? kNew : kOld);
    }
  }
}

// An ACL as the kernel keeps it in system.posix_acl_access (and _default):
// a version, then tag, permissions and id per entry, in the order of tags.
enum AclTag : std::uint16_t { kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20 };
// The id matters only for entries that name a user; the others carry the all-ones value that
// stands for no id.
struct AclEntry {
  AclTag tag;
  std::uint16_t perm;
  std::uint32_t id = 0xFFFFFFFF;
};
// Numbers go out lowest byte first, so tag 0x10 becomes the bytes 10 00. The version takes 4 bytes
// and each entry 2 + 2 + 4, which makes 44 for the five entries used below.
std::string aclBytes(std::initializer_list<AclEntry> entries) {
  std::string out;
  const auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(2, 4);
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return out;
}

std::optional<std::string> attribute(const fs::path& p, const char* name) {
  char buf[1024];
  const ssize_t n = ::lgetxattr(p.c_str(), name, buf, sizeof buf);
  // An absent attribute and a failed read both give nullopt, as does a value over 1024 bytes,
  // which the call refuses rather than cuts off.
  if (n < 0) return std::nullopt;
  return std::string(buf, static_cast<std::size_t>(n));
}

constexpr std::uint32_t kNobody = 65534;

// A rename would lose what only the old inode holds: its extended
// attributes, an access ACL among them, whose mask the group bits show.
TEST(CodeFileKeeps, AclsAndExtendedAttributes) {
  TempDir probe;
  writeBytes(probe.path() / "f", "");
  // Not every file system takes user attributes, so this is tried on a throwaway file first, where
  // a refusal means skip and not failure.
  if (::setxattr((probe.path() / "f").c_str(), "user.probe", "1", 1, 0) != 0)
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  const std::string kNew = "CLS\r\nX\r\n";
  // 660: the owning group may only read; nobody may write.
  const std::string acl =
      aclBytes({{kUserObj, 6}, {kUser, 6, kNobody}, {kGroupObj, 4}, {kMask, 6}, {kOther, 0}});
  // Grants more than the file's own 0644 does, so it would be noticed if the saved file took it
  // over.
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
    // With an ACL present the group bits of the mode show its mask. Here the mask is 6 while the
    // owning group has only 4, so a save that copied the mode 0660 alone would let that group
    // write.
    ASSERT_EQ(::setxattr(bas.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
        << std::strerror(errno);
    ASSERT_EQ(::setxattr(bas.c_str(), "user.keltun", "kept", 4, 0), 0);
    // A second name forces the in-place way, so both ways of saving meet the same expectations.
    if (c.hardLink) fs::create_hard_link(bas, top.path() / "twin");
    TempFileSlot temps;
    CodeFile file(temps, top.path());
    EXPECT_EQ(save(file, {"X"}), 0);
    EXPECT_EQ(readFile(bas), kNew);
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
    // Set only after TESTBOX.BAS exists, so the old file has no ACL. A temporary file created from
    // now on inherits one from the directory, and the save must not let it through to the result.
    ASSERT_EQ(
        ::setxattr(top.path().c_str(), "system.posix_acl_default", dirDefault.data(), dirDefault.size(), 0),
        0);
    TempFileSlot temps;
    CodeFile file(temps, top.path());
    EXPECT_EQ(save(file, {"X"}), 0);
    EXPECT_EQ(readFile(bas), kNew);
    EXPECT_EQ(attribute(bas, "system.posix_acl_access"), std::nullopt);
    EXPECT_EQ(statOf(bas).st_mode & 07777, 0644u);
  }
}

// A device node whose name is swapped, between the look and the open, for a
// symlink to a plain file or for a FIFO: the save writes to the node it
// examined or is refused, never into the file untruncated, and never waits.
TEST(CodeFileKeeps, ADeviceSwappedForASymlinkOrAFifo) {
  TempDir top;
  const fs::path bas = top.path() / "TESTBOX.BAS";
  if (::mknod(bas.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)  // a second /dev/null
    GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
  // Longer than the 8 bytes of the new text, so a write without truncation would leave a tail that
  // equals neither the old nor the new content.
  const std::string kVictim = "CLS\r\nPRINT \"THE OTHER FILE, LONGER THAN A SAVE\"\r\n";
  const fs::path victim = top.path() / "victim";
  writeBytes(victim, kVictim);
  fs::create_symlink(victim, top.path() / "link");
  ASSERT_EQ(::mkfifo((top.path() / "fifo").c_str(), 0666), 0);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const std::string b = bas.string(), l = (top.path() / "link").string(),
                      f = (top.path() / "fifo").string();
    while (!stop) {
      // RENAME_EXCHANGE swaps two names in one step, so TESTBOX.BAS always exists. The second call
      // of each pair undoes the first, which puts the device back before the other partner has its
      // turn.
      for (const std::string* other : {&l, &f}) {
        ::renameat2(AT_FDCWD, b.c_str(), AT_FDCWD, other->c_str(), RENAME_EXCHANGE);
        ::renameat2(AT_FDCWD, b.c_str(), AT_FDCWD, other->c_str(), RENAME_EXCHANGE);
      }
    }
  });
  const std::string kNew = "CLS\r\nX\r\n";
  int saved = 0, refused = 0;
  const auto start = std::chrono::steady_clock::now();
  // The window between look and open is short, so many saves are tried to hit it.
  for (int i = 0; i < 3000; ++i) {
    TempFileSlot temps;
    CodeFile file(temps, top.path());
    (save(file, {"X"}) == 0 ? saved : refused)++;
    // A save through the symlink replaces the file whole; that is allowed.
    const std::string now = readFile(victim);
    if (now != kVictim) {
      ASSERT_EQ(now, kNew) << "written into the other file untruncated, save " << i;
      // Restored so that the next round again starts from the long text and can tell an
      // untruncated write.
      writeBytes(victim, kVictim);
    }
  }
  stop = true;
  // The swapper has to be finished before the directory is listed, or names could change during
  // the walk.
  swapper.join();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(60)) << "a save waited";
  // Guards against a test that proves nothing because each save was refused.
  EXPECT_GT(saved, 0);
  for (const auto& e : fs::directory_iterator(top.path()))
    EXPECT_FALSE(e.path().filename().string().starts_with(".TESTBOX.BAS.")) << e.path();
}

// Rewritten in place (a hard link forces it), a write that fails at any
// point leaves every old byte, whether the new text is longer or shorter.
TEST(CodeFileKeeps, OldBytesWhenAnInPlaceWriteFails) {
  // Five bytes against 307. The new texts are 15 bytes over the short one and 8 over the long one,
  // so one save has to grow the file and the other to shrink it.
  const std::string kShort = "CLS\r\n";
  const std::string kLong = "CLS\r\n" + std::string(300, 'L') + "\r\n";
  struct {
    const char* name;
    std::string old;
    // Counts requests to the seam. With longer new text the room past the old end is taken first,
    // so 0 fails the growth and 1 lets it pass and fails over the old bytes.
    int writesLeft;
    int errnum;
  } const cases[] = {
      {"longer new text, the disk full at its growth", kShort, 0, ENOSPC},
      {"longer new text, a device error over the old bytes", kShort, 1, EIO},
      {"shorter new text, the size limit at the first byte", kLong, 0, EFBIG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir top;
    const fs::path bas = top.path() / "TESTBOX.BAS";
    writeBytes(bas, c.old);
    fs::create_hard_link(bas, top.path() / "twin");
    TempFileSlot temps;
    CodeFile file(temps, top.path(), fillingDisk(c.writesLeft, c.errnum));
    const std::vector<std::string> lines =
        c.old == kShort ? std::vector<std::string>{"ONE", "TWO"} : std::vector<std::string>{"X"};
    EXPECT_EQ(save(file, lines), fileErrorCode(c.errnum));
    EXPECT_EQ(readFile(bas), c.old);
    // Still two links, so the old text was kept in the same file and not brought back as a new
    // one.
    EXPECT_EQ(lstatOf(bas).st_nlink, 2u);
    EXPECT_EQ(names(top.path()), (Names{"TESTBOX.BAS", "twin"}));
  }
}

// ---------------------------------------------------------------------------
// File errors from real faults. After each failure TESTBOX.BAS is as it was
// and no temporary file is left.

TEST(CodeFileErrors, ErrnoToCode) {
  // Errors with no closer BASIC counterpart, such as EINVAL and ENAMETOOLONG, share the device
  // error with EIO, while the file size limit EFBIG counts as a full disk.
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

TEST(CodeFileErrors, PlaceOfTheFileIsNotUsable) {
  struct {
    const char* name;
    std::function<fs::path(const fs::path&)> arrange;  // returns the file's directory
    int code;
  } const cases[] = {
      {"a directory named TESTBOX.BAS",
       [](const fs::path& d) {
         fs::create_directory(d / "TESTBOX.BAS");
         // The file inside makes the directory non-empty, and its name in the listing afterwards
         // shows that the save did not clear it away.
         writeBytes(d / "TESTBOX.BAS" / "inside", "kept");
         return d;
       },
       err::PathFileAccessError},
      {"a directory that does not exist", [](const fs::path& d) { return d / "gone"; }, err::PathNotFound},
      {"a file where the directory should be",
       [](const fs::path& d) {
         writeBytes(d / "plain", "kept");
         return d / "plain";
       },
       err::PathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path where = c.arrange(dir.path());
    // Taken after the arrangement, so the check below sees only what the save itself added or
    // removed.
    const Names before = names(dir.path());
    TempFileSlot temps;
    CodeFile file(temps, where);
    EXPECT_EQ(save(file, {"X"}), c.code);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(names(dir.path()), before);
  }
}

TEST(CodeFileErrors, DeletedWorkingDirectoryIsPathNotFound) {
  TempDir dir;
  const fs::path here = fs::current_path();
  const fs::path doomed = dir.path() / "doomed";
  fs::create_directory(doomed);
  fs::current_path(doomed);
  // Linux lets a process remove its own current directory; from then on nothing can be created in
  // it.
  fs::remove(doomed);
  TempFileSlot temps;
  CodeFile file(temps);  // the current directory, as the program uses it
  const int code = save(file, {"X"});
  // The current directory is shared by the whole process, so it is restored before any check and
  // before the temporary directory is cleaned up.
  fs::current_path(here);
  EXPECT_EQ(code, err::PathNotFound);
  EXPECT_TRUE(names(dir.path()).empty());
}

// A rename asks only for write permission on the directory, so a 0444 file in a 0777 directory
// could be replaced that way; the save must refuse it all the same. With 0555 no temporary file
// can be created, and in a sticky directory another user's file cannot be renamed over, so both
// are written in place.
TEST(CodeFileErrors, ReadOnlyFileOrDirectoryForAnOrdinaryUser) {
  struct {
    const char* name;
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
    // Without root the test could only make files of its own, and "another's" would not be true of
    // them.
    if (::geteuid() != 0 && std::string_view(c.name).starts_with("another's")) {
      notRun += std::string(notRun.empty() ? "" : "; ") + c.name;
      continue;
    }
    SCOPED_TRACE(c.name);
    // The chmod that follows lets other users pass through the top directory; without search
    // permission there the unprivileged child could not reach `d` at all.
    TempDir top;
    ::chmod(top.path().c_str(), 0755);
    const fs::path dir = top.path() / "d";
    fs::create_directory(dir);
    if (c.file) {
      // Written before the chmod, while the file and its directory are still writable.
      writeBytes(dir / "TESTBOX.BAS", kOld);
      ::chmod((dir / "TESTBOX.BAS").c_str(), *c.file);
    }
    ::chmod(dir.c_str(), c.dir);
    // The file object is made inside the child, after the privileges are gone, so each step of the
    // save runs as the ordinary user.
    const int code = asUnprivileged([&] {
      TempFileSlot temps;
      CodeFile file(temps, dir);
      return save(file, {"X"});
    });
    if (code == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop root's privileges here";
    EXPECT_EQ(code, c.code);
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(readFile(dir / "TESTBOX.BAS"), c.after);
    // With no file before and a refused save the directory must stay empty; in each other case
    // exactly one name stands there.
    EXPECT_EQ(names(dir), c.file || c.code == 0 ? Names{"TESTBOX.BAS"} : Names{});
  }
  // Comes last so that the cases which can run are still checked; the message names those left
  // out.
  if (!notRun.empty()) GTEST_SKIP() << "not run, another user's file needs root: " << notRun;
}

TEST(CodeFileErrors, NoDescriptorLeftIsTooManyFiles) {
  TempDir dir;
  writeBytes(dir.path() / "TESTBOX.BAS", kOld);
  // The child takes the lowered limit and all the open descriptors with it when it exits, so the
  // test process keeps its own.
  const int code = inChild([&] {
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    // A low soft limit keeps the loop below short.
    lim.rlim_cur = 64;
    ::setrlimit(RLIMIT_NOFILE, &lim);
    // A sanitizer's first check of a type needs a descriptor: check both now.
    (void)BasicError(err::TooManyFiles);
    TempFileSlot temps;
    TempFileRegistry& registry = temps;
    registry.clear();
    (void)temps.path();
    // The dup comes first; opening "/" helps out if descriptor 0 is closed. The loop ends only
    // when both fail, that is, when the table is full.
    while (::dup(0) >= 0 || ::open("/", O_RDONLY) >= 0) {
    }
    CodeFile file(temps, dir.path());
    return save(file, {"X"});
  });
  EXPECT_EQ(code, err::TooManyFiles);
  EXPECT_EQ(readFile(dir.path() / "TESTBOX.BAS"), kOld);
  EXPECT_EQ(names(dir.path()), Names{"TESTBOX.BAS"});
}

// A small file system of our own, where the system lets us mount one.
class Tmpfs {
 public:
  Tmpfs(const fs::path& at, const char* options) : at_(at) {
    // Made even when the mount fails, so the path is then an ordinary directory that a test can
    // still use.
    fs::create_directory(at_);
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options) == 0;
  }
  ~Tmpfs() {
    // Detaches even if something is still open there. The object must be declared after its
    // TempDir, so that the mount is gone before the directory is removed.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool makeReadOnly() { return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// Writes to `p` until the file system has no room left.
void fill(const fs::path& p) {
  // Large blocks first, then single bytes, because a block can be refused while a few bytes of
  // room remain. Afterwards not one more byte fits.
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(512, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, "f", 1) > 0) {
  }
  ::close(fd);
}

TEST(CodeFileErrors, FullDiskIsDiskFull) {
  TempDir top;
  const fs::path disk = top.path() / "disk";
  Tmpfs tmpfs(disk, "size=64k");
  if (!tmpfs.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here; the write seam below stands in";
  // The old file goes in before the filler, which would leave it no room.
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
  // Read-only only now, once the old file is in place. Unlike permission bits, a read-only file
  // system stops root as well, so this needs no change of user.
  ASSERT_TRUE(tmpfs.makeReadOnly());
  TempFileSlot temps;
  CodeFile file(temps, disk);
  EXPECT_EQ(save(file, {"X"}), err::PermissionDenied);
  EXPECT_EQ(readFile(disk / "TESTBOX.BAS"), kOld);
}

// Grants one byte whatever is asked, so each line takes as many writes as it has bytes.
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
  // With three lines there are four writes in all: 2 lets CLS and ONE through and fails at TWO,
  // and 3 fails at THREE.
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

// A write that takes less than it was given is not an error: the save has to go on from the first
// byte not yet written, without skipping or repeating any.
TEST(CodeFileErrors, ShortWritesAreCarriedOn) {
  TempDir dir;
  TempFileSlot temps;
  CodeFile file(temps, dir.path(), &byteByByte);
  ASSERT_EQ(save(file, {"PRINT STRING$(160, 219 )"}), 0);
  EXPECT_EQ(readFile(dir.path() / "TESTBOX.BAS"), "CLS\r\nPRINT STRING$(160, 219 )\r\n");
}

}  // namespace
}  // namespace keltun

namespace keltun {
namespace {

// A whole run that saves a full-screen box onto a disk that is full: the
// report names the fault, the run ends with status 1 and the box saved
// before is still there.
TEST(CodeFileErrors, SavingOntoAFullDiskEndsTheRunWithItsReport) {
  TempDir top;
  const fs::path disk = top.path() / "disk";
  Tmpfs tmpfs(disk, "size=64k");
  writeBytes(disk / "TESTBOX.BAS", kOld);
  TempFileSlot temps;
  // Optional because the file is built in one of two ways. It is declared after the slot, so it is
  // destroyed before it.
  std::optional<CodeFile> file;
  if (tmpfs.mounted()) {
    fill(disk / "filler");
    file.emplace(temps, disk);
  } else {
    // Without the mount the disk is a plain directory and the seam plays the full disk, so the
    // same expectations hold either way.
    file.emplace(temps, disk,
                 fillingDisk(2, ENOSPC));  // CLS and the first line; the disk fills at the second
  }
  HeadlessHost host;
  Console con(host);
  // The keys in turn: the box, its code with Enter, save with Enter, and one key to answer the
  // error report.
  host.type("b").type("219\r").type("1\r").type("q");
  EXPECT_EQ(runProgram(con, *file), 1);
  // Each key was read, so the run did stop at the report and wait for the last one.
  EXPECT_TRUE(host.scriptDone());
  EXPECT_EQ(readFile(disk / "TESTBOX.BAS"), kOld);
  EXPECT_FALSE(file->isOpen());
  std::string screen;
  // Rows are joined with a line break, so each text searched for has to stand within a single row.
  for (int r = 1; r <= kRows; ++r) screen += host.row(r) + "\n";
  EXPECT_NE(screen.find("Disk full in line 0 of module KELTUN   at address 1E5B:04D0"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Hit any key to return to system"), std::string::npos) << screen;
}

}  // namespace
}  // namespace keltun
