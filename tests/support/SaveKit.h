#pragma once
// What the save's tests share: a whole save in one call, a disk that fills
// (by the write seam or a small tmpfs),
// runs in a child process or as an ordinary user, the names a directory
// holds, ACLs as the kernel stores them, and a table runner for what stands
// at TESTBOX.BAS.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/TempFiles.h"
#include "program/CodeFile.h"
#include "support/Kit.h"

namespace keltun::testing {

namespace fs = std::filesystem;

inline const std::string kOld = "CLS\r\nPRINT \"OLD\"\r\n";
inline const std::string kSavedX = "CLS\r\nX\r\n";  // what save(file, {"X"}) writes

void writeBytes(const fs::path& p, std::string_view bytes);

// Every name under the directory, so a left-over temporary file shows.
using Names = std::vector<std::string>;
Names names(const fs::path& dir);

// The write seam: a disk that takes `writesLeft` writes whole, then refuses
// every one with `errnum`.
CodeFile::Disk fillingDisk(int writesLeft, int errnum);

// A whole save; the error code it fails with, 0 when it succeeds.
int save(CodeFile& file, const std::vector<std::string>& lines);

// Runs `body` in a child process; its result travels back as the exit status.
int inChild(const std::function<int()>& body);
// As a user without root's power to ignore permission bits;
// kCannotDropPrivileges when root cannot become one.
constexpr int kCannotDropPrivileges = 77;
int asUnprivileged(const std::function<int()>& body);

struct stat lstatOf(const fs::path& p);
struct stat statOf(const fs::path& p);

constexpr uid_t kSomeoneElse = 4321;
constexpr gid_t kTheirGroup = 4322;
constexpr std::uint32_t kNobody = 65534;

// An ACL as the kernel keeps it in system.posix_acl_access (and _default):
// a version, then tag, permissions and id per entry, in the order of tags.
enum AclTag : std::uint16_t { kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20 };
struct AclEntry {
  AclTag tag;
  std::uint16_t perm;
  std::uint32_t id = 0xFFFFFFFF;
};
std::string aclBytes(std::initializer_list<AclEntry> entries);
std::optional<std::string> attribute(const fs::path& p, const char* name);

// A small file system of our own, where the system lets us mount one.
class Tmpfs {
 public:
  Tmpfs(const fs::path& at, const char* options);
  ~Tmpfs();
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
  bool mounted() const { return mounted_; }
  bool makeReadOnly();

 private:
  fs::path at_;
  bool mounted_ = false;
};

// Writes to `p` until the file system has no room left.
void fill(const fs::path& p);

// A save into a directory of its own.
class CodeFileTest : public ::testing::Test {
 protected:
  kit::TempDir dir;
  TempFileSlot temps;
  CodeFile file{temps, dir.path()};
  fs::path bas() const { return dir.path() / "TESTBOX.BAS"; }
  std::string saved() const { return kit::readFile(bas()); }
};

// What stands at TESTBOX.BAS before a save of {"X"}, and what must hold
// after it.
struct Standing {
  fs::path dir;    // where the program saves
  fs::path other;  // a second directory, for link targets
  fs::path bas() const { return dir / "TESTBOX.BAS"; }
};
struct StandingCase {
  const char* name;
  std::function<void(const Standing&)> arrange;
  int code;                                    // the save's error code; 0 for success
  std::function<void(const Standing&)> check;  // afterwards, beside the common checks
  bool needsRoot = false;
};
// Each case in fresh directories: the save's code, then the case's checks;
// no name added or left anywhere, and TESTBOX.BAS new after a success, old
// after a refusal.
void expectStanding(std::initializer_list<StandingCase> cases);

}  // namespace keltun::testing
