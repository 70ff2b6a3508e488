#pragma once
// Whole runs of the program that meet a file fault, each in a forked child,
// so that a mount, a lost privilege or a deleted working directory never
// reaches the test process: the title screens, B, code 219, save menu
// choice 1, and a key for "Hit any key to return to system".

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "program/CodeFile.h"
#include "support/Kit.h"

namespace keltun::testing {

constexpr int kCannotSetUp = 77;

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

struct ChildRun {
  // Arranges the fault in the child; false when it cannot be arranged here.
  std::function<bool()> setUp;
  // The directory the program saves into, as the child sees it.
  std::function<std::filesystem::path()> dir;
  CodeFile::Disk disk = nullptr;
  bool outputRedirected = false;
};

Outcome runInChild(const ChildRun& run);

// The lines of `text`, each without its line feed.
std::vector<std::string> lines(const std::string& text);

// "<message> in line 0 of module KELTUN   at address XXXX:XXXX" at the start
// of `line`, and nothing but spaces after it when `alone`.
bool isReport(const std::string& line, const std::string& message, bool alone);
// The report line from column 1, a line end, then the key prompt from column
// 1 two rows down; the rest of those rows keeps what the box left there.
void expectReport(const Outcome& o, const std::string& message);

// As nobody (65534), without root's power over permission bits.
bool dropPrivileges();

class SaveFault : public ::testing::Test {
 protected:
  kit::TempDir top;
  std::filesystem::path dir() const { return top.path(); }
};

}  // namespace keltun::testing
