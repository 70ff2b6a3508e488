// A save rewritten in place, as a hard link is: both names show the new
// text, and a write that fails leaves one whole file, old or new.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "program/CodeFile.h"
#include "support/SaveKit.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Every name of a hard-linked file shows the new text, and its mode stays,
// less a setuid bit.
TEST(CodeFileKeeps, HardLinksRewrittenInPlace) {
  expectStanding({
      {"a hard link: both names show the new text",
       [&](const Standing& s) {
         writeBytes(s.bas(), kOld);
         ::chmod(s.bas().c_str(), 0604);
         fs::create_hard_link(s.bas(), s.other / "twin.bas");
       },
       0,
       [&](const Standing& s) {
         EXPECT_EQ(readFile(s.other / "twin.bas"), kSavedX);
         EXPECT_EQ(lstatOf(s.bas()).st_nlink, 2u);
         EXPECT_TRUE(fs::equivalent(s.bas(), s.other / "twin.bas"));
         EXPECT_EQ(statOf(s.bas()).st_mode & 07777, 0604u);
       }},
      {"a hard-linked setuid file loses the bit",
       [&](const Standing& s) {
         writeBytes(s.bas(), kOld);
         ::chmod(s.bas().c_str(), 06755);
         fs::create_hard_link(s.bas(), s.other / "twin.bas");
       },
       0, [&](const Standing& s) { EXPECT_EQ(statOf(s.bas()).st_mode & 07777, 0755u); }},
  });
}

// Rewritten in place (a hard link forces it), a write that fails at any
// point leaves the old file whole, whether the new text is longer or
// shorter; the writes that put it back meet the same disk. Only when
// neither the old nor the new file can be had whole is the file a mix, and
// the save says so.
TEST(CodeFileKeeps, OneWholeFileWhenAnInPlaceWriteFails) {
  const std::string kShort = "CLS\r\n";
  const std::string kLong = "CLS\r\n" + std::string(300, 'L') + "\r\n";
  // Room for `first` bytes, then `refusals` writes refused with `errnum`
  // (-1: every write from then on), then room again.
  const auto disk = [](std::size_t first, int refusals, int errnum) -> CodeFile::Disk {
    return [refusals, errnum, left = first, refused = 0](std::size_t size) mutable -> CodeFile::Room {
      if (left > 0) {
        const std::size_t n = std::min(size, left);
        left -= n;
        return {n};
      }
      if (refusals < 0 || refused < refusals) {
        ++refused;
        return {0, errnum};
      }
      return {size};
    };
  };
  struct {
    const char* name;
    std::string old;
    CodeFile::Disk disk;
    int errnum;
    std::string after;  // "" for the old file
    bool damaged;
  } const cases[] = {
      {"longer new text, the disk full at its growth", kShort, fillingDisk(0, ENOSPC), ENOSPC, "", false},
      // The growth is written; the cut alone puts the old file back.
      {"longer new text, every write failing after its growth", kShort, fillingDisk(1, EIO), EIO, "", false},
      {"shorter new text, the size limit at the first byte", kLong, fillingDisk(0, EFBIG), EFBIG, "", false},
      // A limit inside the old bytes: the 7 new ones are put back.
      {"shorter new text, the size limit after 7 bytes", kLong, disk(7, 1, EFBIG), EFBIG, "", false},
      {"shorter new text, the disk full for good after 7 bytes", kLong, disk(7, -1, ENOSPC), ENOSPC,
       "CLS\r\nX\r" + kLong.substr(7), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir top;
    const fs::path bas = top.path() / "TESTBOX.BAS";
    writeBytes(bas, c.old);
    fs::create_hard_link(bas, top.path() / "twin");
    TempFileSlot temps;
    CodeFile file(temps, top.path(), c.disk);
    const std::vector<std::string> lines =
        c.old == kShort ? std::vector<std::string>{"ONE", "TWO"} : std::vector<std::string>{"X"};
    EXPECT_EQ(save(file, lines), fileErrorCode(c.errnum));
    EXPECT_EQ(readFile(bas), c.after.empty() ? c.old : c.after);
    EXPECT_EQ(file.damaged(), c.damaged);
    EXPECT_EQ(lstatOf(bas).st_nlink, 2u);
    EXPECT_EQ(names(top.path()), (Names{"TESTBOX.BAS", "twin"}));
  }
}

}  // namespace
}  // namespace keltun
