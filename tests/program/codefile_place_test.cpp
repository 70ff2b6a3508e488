// Where a save goes: a symlink followed to its file and kept, a device
// written through, and what is refused (a symlink to nowhere, a FIFO, a
// directory, a node swapped under the save, a directory that is gone).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "console/Error.h"
#include "program/CodeFile.h"
#include "support/SaveKit.h"
#include "support/ScreenHarness.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// What stands at TESTBOX.BAS stays what it was: a symlink keeps pointing
// where it did, a device stays a device, and a refused save changes nothing.
TEST(CodeFileKeeps, WhatStandsThere) {
  expectStanding({
      {"a symlink to a file elsewhere: the file gets the text, the link stays",
       [&](const Standing& s) {
         writeBytes(s.other / "real.bas", kOld);
         ::chmod((s.other / "real.bas").c_str(), 0640);
         fs::create_symlink(s.other / "real.bas", s.bas());
       },
       0,
       [&](const Standing& s) {
         EXPECT_EQ(fs::read_symlink(s.bas()), s.other / "real.bas");
         EXPECT_EQ(readFile(s.other / "real.bas"), kSavedX);
         EXPECT_EQ(statOf(s.other / "real.bas").st_mode & 07777, 0640u);
       }},
      {"a relative symlink through a second link",
       [&](const Standing& s) {
         writeBytes(s.other / "real.bas", kOld);
         fs::create_symlink("../other/real.bas", s.other / "hop");
         fs::create_symlink("../other/hop", s.bas());
       },
       0,
       [&](const Standing& s) {
         EXPECT_EQ(fs::read_symlink(s.bas()), "../other/hop");
         EXPECT_TRUE(fs::is_symlink(s.other / "hop"));
         EXPECT_EQ(readFile(s.other / "real.bas"), kSavedX);
       }},
      {"a symlink that points nowhere is refused, and nothing is created",
       [&](const Standing& s) { fs::create_symlink(s.other / "missing.bas", s.bas()); }, err::PathNotFound,
       [&](const Standing& s) {
         EXPECT_EQ(fs::read_symlink(s.bas()), s.other / "missing.bas");
         EXPECT_FALSE(fs::exists(s.other / "missing.bas"));
       }},
      {"a symlink to /dev/null: written through, the device untouched",
       [&](const Standing& s) { fs::create_symlink("/dev/null", s.bas()); }, 0,
       [&](const Standing& s) {
         EXPECT_EQ(fs::read_symlink(s.bas()), "/dev/null");
         EXPECT_TRUE(S_ISCHR(statOf("/dev/null").st_mode));
         EXPECT_EQ(statOf("/dev/null").st_mode & 07777, 0666u);
       }},
      {"a symlink to /dev/full is Disk full",
       [&](const Standing& s) { fs::create_symlink("/dev/full", s.bas()); }, err::DiskFull,
       [&](const Standing& s) {
         EXPECT_EQ(fs::read_symlink(s.bas()), "/dev/full");
         EXPECT_TRUE(S_ISCHR(statOf("/dev/full").st_mode));
       }},
      {"a symlink to a FIFO is refused at once rather than waiting for a reader",
       [&](const Standing& s) {
         ASSERT_EQ(::mkfifo((s.other / "fifo").c_str(), 0666), 0);
         fs::create_symlink(s.other / "fifo", s.bas());
       },
       err::PathFileAccessError, [&](const Standing& s) { EXPECT_TRUE(fs::is_fifo(s.other / "fifo")); }},
      {"a symlink to a directory", [&](const Standing& s) { fs::create_symlink(s.other, s.bas()); },
       err::PathFileAccessError, [&](const Standing& s) { EXPECT_TRUE(fs::is_symlink(s.bas())); }},
      {"a symlink to itself", [&](const Standing& s) { fs::create_symlink("TESTBOX.BAS", s.bas()); },
       err::PathFileAccessError, [&](const Standing& s) { EXPECT_TRUE(fs::is_symlink(s.bas())); }},
  });
}

// A device node whose name is swapped, between the look and the open, for a
// symlink to a plain file or for a FIFO: the save writes to the node it
// examined or is refused, never into the file untruncated, and never waits.
TEST(CodeFileKeeps, ADeviceSwappedForASymlinkOrAFifo) {
  TempDir top;
  const fs::path bas = top.path() / "TESTBOX.BAS";
  if (::mknod(bas.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)  // a second /dev/null
    GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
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
      for (const std::string* other : {&l, &f}) {
        ::renameat2(AT_FDCWD, b.c_str(), AT_FDCWD, other->c_str(), RENAME_EXCHANGE);
        ::renameat2(AT_FDCWD, b.c_str(), AT_FDCWD, other->c_str(), RENAME_EXCHANGE);
      }
    }
  });
  const std::string kSavedX = "CLS\r\nX\r\n";
  int saved = 0, refused = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3000; ++i) {
    TempFileSlot temps;
    CodeFile file(temps, top.path());
    (save(file, {"X"}) == 0 ? saved : refused)++;
    // A save through the symlink replaces the file whole; that is allowed.
    const std::string now = readFile(victim);
    if (now != kVictim) {
      ASSERT_EQ(now, kSavedX) << "written into the other file untruncated, save " << i;
      writeBytes(victim, kVictim);
    }
  }
  stop = true;
  swapper.join();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(60)) << "a save waited";
  EXPECT_GT(saved, 0);
  for (const auto& e : fs::directory_iterator(top.path()))
    EXPECT_FALSE(e.path().filename().string().starts_with(".TESTBOX.BAS.")) << e.path();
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
  fs::remove(doomed);
  TempFileSlot temps;
  CodeFile file(temps);  // the current directory, as the program uses it
  const int code = save(file, {"X"});
  fs::current_path(here);
  EXPECT_EQ(code, err::PathNotFound);
  EXPECT_TRUE(names(dir.path()).empty());
}

}  // namespace
}  // namespace keltun
