// File faults met by a real save: the whole program from its title screens,
// B, code 219, save menu choice 1. Each fault is reported with its message
// from the error table, then "Hit any key to return to system"; after a key
// the program ends with status 1, and an earlier TESTBOX.BAS is left whole.
//
// Each run happens in a forked child, so that a mount, a lost privilege or a
// deleted working directory never reaches the test process.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "host/HeadlessHost.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"
#include "support/Harness.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

const std::string kOld = "CLS\r\nPRINT \"AN EARLIER BOX\"\r\n";
constexpr int kCannotSetUp = 77;
constexpr uid_t kNobody = 65534;

// What a run in the child saw.
struct Outcome {
  int setup = 0;                   // kCannotSetUp when the fault could not be arranged
  int status = -1;                 // the program's exit status
  bool ended = false;              // the program ended (and did not wait for more keys)
  std::string screen;              // the last frame, 25 rows of UTF-8
  std::string output;              // what went to standard output instead of the screen
  std::string file;                // TESTBOX.BAS afterwards ("" when absent)
  std::vector<std::string> names;  // everything in the directory afterwards
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    out.push_back(text.substr(at, nl - at));
  return out;
}

void writeAll(int fd, const std::string& s) {
  const auto n = static_cast<std::uint32_t>(s.size());
  if (::write(fd, &n, sizeof n) != sizeof n) return;
  for (std::size_t done = 0; done < s.size();) {
    const ssize_t w = ::write(fd, s.data() + done, s.size() - done);
    if (w <= 0) return;
    done += static_cast<std::size_t>(w);
  }
}

std::string readAll(int fd) {
  std::uint32_t n = 0;
  if (::read(fd, &n, sizeof n) != sizeof n) return {};
  std::string s(n, '\0');
  for (std::size_t done = 0; done < n;) {
    const ssize_t r = ::read(fd, s.data() + done, n - done);
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  return s;
}

struct ChildRun {
  // Arranges the fault in the child; false when it cannot be arranged here.
  std::function<bool()> setUp;
  // The directory the program saves into, as the child sees it.
  std::function<fs::path()> dir;
  CodeFile::Disk disk = nullptr;
  bool outputRedirected = false;
};

Outcome runInChild(const ChildRun& run) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    const int out = pipeFds[1];
    if (!run.setUp()) ::_exit(kCannotSetUp);
    const fs::path dir = run.dir();
    HeadlessHost host;
    host.setRedirected(false, run.outputRedirected);
    host.type("B219\r1\r").type(" ");  // the last key answers "Hit any key"
    int status = -1;
    bool ended = false;
    {
      Console con(host);
      TempFileSlot temps;
      CodeFile file(temps, dir, run.disk);
      try {
        status = runProgram(con, file);
        ended = true;
      } catch (const HeadlessHost::ScriptEnded&) {
      }
    }
    writeAll(out, std::to_string(status) + (ended ? " ended" : " waiting"));
    writeAll(out, host.text());
    writeAll(out, host.output());
    std::error_code ec;
    writeAll(out, fs::is_regular_file(dir / CodeFile::kName, ec) ? readFile(dir / CodeFile::kName) : "");
    std::string names;
    for (const auto& e : fs::directory_iterator(dir, ec)) names += e.path().filename().string() + "\n";
    writeAll(out, names);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  Outcome o;
  const std::string head = readAll(pipeFds[0]);
  o.screen = readAll(pipeFds[0]);
  o.output = readAll(pipeFds[0]);
  o.file = readAll(pipeFds[0]);
  const std::string names = readAll(pipeFds[0]);
  ::close(pipeFds[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == kCannotSetUp) o.setup = kCannotSetUp;
  if (!head.empty()) {
    o.status = std::stoi(head);
    o.ended = head.find("ended") != std::string::npos;
  }
  o.names = lines(names);
  std::sort(o.names.begin(), o.names.end());
  return o;
}

// "<message> in line 0 of module KELTUN   at address XXXX:XXXX" at the start
// of `line`, and nothing but spaces after it when `alone`.
bool isReport(const std::string& line, const std::string& message, bool alone) {
  const std::string head = message + " in line 0 of module KELTUN   at address ";
  if (line.rfind(head, 0) != 0 || line.size() < head.size() + 9) return false;
  for (std::size_t i = 0; i < 9; ++i) {
    const char c = line[head.size() + i];
    if (i == 4 ? c != ':' : !std::isxdigit(static_cast<unsigned char>(c)) || std::islower(c)) return false;
  }
  return !alone || line.find_first_not_of(' ', head.size() + 9) == std::string::npos;
}

// The report line from column 1, a line end, then the key prompt from column
// 1 two rows down; the rest of those rows keeps what the box left there.
void expectReport(const Outcome& o, const std::string& message) {
  const std::vector<std::string> rows = lines(o.screen);
  bool found = false;
  for (std::size_t r = 0; r + 2 < rows.size(); ++r)
    found |=
        isReport(rows[r], message, false) && rows[r + 2].rfind("Hit any key to return to system", 0) == 0;
  EXPECT_TRUE(found) << "no report of " << message << " in:\n" << o.screen;
  EXPECT_TRUE(o.ended) << "the program still waits";
  EXPECT_EQ(o.status, 1);
}

bool writeText(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY);
  const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) ::close(fd);
  return ok;
}

// Mounts that reach no other process: root's own namespace, made private
// (which needs / to be a mount point, as it is not in a plain chroot); an
// ordinary user's namespace belongs to a user namespace of its own, whose
// copies of the mounts are slaves (not there in a chroot either).
bool privateMounts() {
  if (::geteuid() == 0)
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  const std::string uid = std::to_string(::geteuid());
  const std::string gid = std::to_string(::getegid());
  return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeText("/proc/self/setgroups", "deny") &&
         writeText("/proc/self/uid_map", uid + " " + uid + " 1") &&
         writeText("/proc/self/gid_map", gid + " " + gid + " 1");
}

// As a user without root's power over permission bits.
bool dropPrivileges() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << p;
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())) << p;
  ::close(fd);
}

// Fills the file system that holds `dir` to the last byte.
void fill(const fs::path& dir) {
  const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, "f", 1) > 0) {
  }
  ::close(fd);
}

// Write seams: the disk is full from the first byte, or after `kRoom` bytes.
CodeFile::Room fullAtOnce(std::size_t) { return {0, ENOSPC}; }
// A disk with room for `room` bytes ("CLS" and most of the first statement
// at 30).
CodeFile::Disk fullAfter(std::size_t room) {
  return [room, written = std::size_t{0}](std::size_t size) mutable -> CodeFile::Room {
    if (written >= room) return {0, ENOSPC};
    const std::size_t n = std::min(size, room - written);
    written += n;
    return {n};
  };
}

class SaveFault : public ::testing::Test {
 protected:
  TempDir top;
  fs::path dir() const { return top.path(); }
};

TEST_F(SaveFault, FullFileSystemIsDiskFull) {
  const fs::path disk = dir() / "disk";
  fs::create_directory(disk);
  Outcome o = runInChild({[&] {
                            if (!privateMounts() ||
                                ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k,nr_inodes=16") != 0)
                              return false;
                            writeBytes(disk / "TESTBOX.BAS", kOld);
                            fill(disk);
                            return true;
                          },
                          [&] { return disk; }});  // NOLINT(performance-no-automatic-move): a copy
  const bool ownDisk = o.setup != kCannotSetUp;
  if (!ownDisk) {
    // No file system of our own: the write seam stands in for the full disk.
    writeBytes(disk / "TESTBOX.BAS", kOld);
    o = runInChild(
        {[] { return true; }, [&] { return disk; }, fullAtOnce});  // NOLINT(performance-no-automatic-move)
  }
  expectReport(o, "Disk full");
  EXPECT_EQ(o.file, kOld);
  EXPECT_EQ(std::count(o.names.begin(), o.names.end(), "TESTBOX.BAS"), 1);
  // On our own disk the filler is the other name.
  EXPECT_EQ(o.names.size(), ownDisk ? 2u : 1u) << "a temporary file was left behind";
  if (!ownDisk) {
    const char* why =
        "no private mount here (a chroot whose / is no mount point, or no user namespaces): "
        "only the write seam's full disk was tried";
    // CI makes one for root: there the row must really run.
    if (std::getenv("KELTUN_CI") != nullptr && ::getuid() == 0 && std::getenv("FAKEROOTKEY") == nullptr)
      FAIL() << why;
    GTEST_SKIP() << why;
  }
}

TEST_F(SaveFault, DiskFullHalfwayThroughTheBoxLeavesTheEarlierFile) {
  writeBytes(dir() / "TESTBOX.BAS", kOld);
  const Outcome o = runInChild({[] { return true; }, [&] { return dir(); }, fullAfter(30)});
  expectReport(o, "Disk full");
  EXPECT_EQ(o.file, kOld);
  EXPECT_EQ(o.names, std::vector<std::string>{"TESTBOX.BAS"});
}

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

TEST_F(SaveFault, RedirectedOutputGetsTheReportAndNoKeyWait) {
  writeBytes(dir() / "TESTBOX.BAS", kOld);
  ChildRun run{[] { return true; }, [&] { return dir(); }, fullAtOnce};
  run.outputRedirected = true;
  const Outcome o = runInChild(run);
  const std::vector<std::string> out = lines(o.output);
  EXPECT_TRUE(out.size() == 2 && out[0].empty() && isReport(out[1], "Disk full", true)) << o.output;
  EXPECT_EQ(o.screen.find("Hit any key"), std::string::npos);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.file, kOld);
}

}  // namespace
}  // namespace keltun
