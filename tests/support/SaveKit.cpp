/*
 * Stages what a save can run into, performs the save and checks what is left on disk. save turns a
 * BasicError into its code, and expectStanding builds on that to run a table of cases. Work that
 * needs another user id runs in a forked child, whose exit status carries the result, so the test
 * process keeps its own rights.
 */
#include "support/SaveKit.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "console/Error.h"
#include "support/Kit.h"

namespace keltun::testing {

using kit::readFile;
using kit::TempDir;

void writeBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

Tmpfs::Tmpfs(const fs::path& at, const char* options) : at_(at) {
  fs::create_directory(at_);
  // Without root the mount is not tried, but the directory exists either way; mounted() tells the
  // cases apart.
  mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options) == 0;
}

Tmpfs::~Tmpfs() {
  // A lazy unmount works even while a file in it is still open.
  if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
}

bool Tmpfs::makeReadOnly() {
  return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void fill(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(512, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // Single bytes use up room too small for a whole block.
  while (::write(fd, "f", 1) > 0) {
  }
  ::close(fd);
}

Names names(const fs::path& dir) {
  Names out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.push_back(e.path().lexically_relative(dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

CodeFile::Disk fillingDisk(int writesLeft, int errnum) {
  // The count lives in the closure and falls with each call: with 2, the first two writes pass and
  // the third gets errnum.
  return [writesLeft, errnum](std::size_t size) mutable -> CodeFile::Room {
    if (writesLeft-- > 0) return {size};
    return {0, errnum};
  };
}

int save(CodeFile& file, const std::vector<std::string>& lines) {
  try {
    file.open();
    for (const auto& l : lines) file.writeLine(l);
    file.close();
    return 0;
  } catch (const BasicError& e) {
    return e.code();
  }
}

int inChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int r = 99;
    try {
      r = body();
    } catch (...) {
      r = 98;
    }
    ::_exit(r);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Only the low eight bits of a result survive the exit status; -1 means the child was killed by
  // a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int asUnprivileged(const std::function<int()>& body) {
  return inChild([&] {
    if (::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        return kCannotDropPrivileges;
    }
    return body();
  });
}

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

std::string aclBytes(std::initializer_list<AclEntry> entries) {
  std::string out;
  const auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(2, 4);
  // Each number is stored low byte first: {kUser, 6, 4321} becomes 02 00 06 00 E1 10 00 00.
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
  // A value longer than the buffer also ends here, not only a missing attribute.
  if (n < 0) return std::nullopt;
  return std::string(buf, static_cast<std::size_t>(n));
}

void expectStanding(std::initializer_list<StandingCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;
    TempDir top;
    const Standing s{top.path() / "dir", top.path() / "other"};
    fs::create_directory(s.dir);
    fs::create_directory(s.other);
    c.arrange(s);
    // Listed after arrange, so what the case put there counts as expected.
    const Names others = names(s.other);
    TempFileSlot temps;
    CodeFile file(temps, s.dir);
    EXPECT_EQ(save(file, {"X"}), c.code);
    EXPECT_FALSE(file.isOpen());
    c.check(s);
    EXPECT_EQ(names(s.dir), Names{"TESTBOX.BAS"});
    EXPECT_EQ(names(s.other), others) << "a temporary file was left, or a file created";
    std::error_code ec;
    if (fs::is_regular_file(s.bas(), ec)) {
      // A refused case that leaves a regular file here must have arranged kOld in it, or this
      // comparison fails.
      EXPECT_EQ(readFile(s.bas()), c.code == 0 ? kSavedX : kOld);
    }
  }
}

}  // namespace keltun::testing
