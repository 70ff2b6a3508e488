// A whole run that saves onto a disk that fills: the program's own report,
// its exit status, and the earlier file left whole.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "console/Console.h"
#include "host/HeadlessHost.h"
#include "host/TempFiles.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"
#include "support/SaveKit.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using kit::readFile;
using kit::TempDir;

// A whole run that saves a full-screen box onto a disk that is full: the
// report names the fault, the run ends with status 1 and the box saved
// before is still there.
TEST(CodeFileErrors, SavingOntoAFullDiskEndsTheRunWithItsReport) {
  TempDir top;
  const fs::path disk = top.path() / "disk";
  Tmpfs tmpfs(disk, "size=64k");
  writeBytes(disk / "TESTBOX.BAS", kOld);
  TempFileSlot temps;
  std::optional<CodeFile> file;
  if (tmpfs.mounted()) {
    fill(disk / "filler");
    file.emplace(temps, disk);
  } else {
    file.emplace(temps, disk,
                 fillingDisk(2, ENOSPC));  // CLS and the first line; the disk fills at the second
  }
  HeadlessHost host;
  Console con(host);
  host.type("b").type("219\r").type("1\r").type("q");
  EXPECT_EQ(runProgram(con, *file), 1);
  EXPECT_TRUE(host.scriptDone());
  EXPECT_EQ(readFile(disk / "TESTBOX.BAS"), kOld);
  EXPECT_FALSE(file->isOpen());
  std::string screen;
  for (int r = 1; r <= kRows; ++r) screen += host.row(r) + "\n";
  EXPECT_NE(screen.find("Disk full in line 0 of module KELTUN   at address 1E5B:04D0"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Hit any key to return to system"), std::string::npos) << screen;
}

}  // namespace
}  // namespace keltun
