// File faults met by a real save by rename: the whole program from its
// title screens, B, code 219, save menu choice 1, onto a disk that fills.
// Each fault is reported with its message from the error table, then "Hit
// any key to return to system"; after a key the program ends with status 1,
// and an earlier TESTBOX.BAS is left whole. The faults of the place itself
// are in fault_place_test.cpp.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program/CodeFile.h"
#include "support/FaultRun.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using testing::ChildRun;
using testing::expectReport;
using testing::isReport;
using testing::kCannotSetUp;
using testing::lines;
using testing::Outcome;
using testing::runInChild;
using testing::SaveFault;

const std::string kOld = "CLS\r\nPRINT \"AN EARLIER BOX\"\r\n";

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
