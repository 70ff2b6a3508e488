#pragma once
// A headless run of the program: a key script in, the screen and the saved
// file out.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "host/HeadlessHost.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"

namespace keltun::testing {

// A fresh directory under the system's temporary one, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Reads a whole file as bytes ("" when it does not exist).
std::string readFile(const std::filesystem::path& p);

// CLS and the given lines, each ended by CR LF, from UTF-8 text.
std::string basFile(std::initializer_list<std::string_view> utf8Lines);
// UTF-8 to cp437 bytes, for expectations written as glyphs.
std::string cp(std::string_view utf8);

// A headless host that also keeps every frame it was shown, with the tick it
// was shown at, so a test can see a screen that a later one covered.
class RecordingHost : public HeadlessHost {
 public:
  struct Shot {
    Ticks at;
    Frame frame;
  };
  void present(const Frame& frame) override {
    HeadlessHost::present(frame);
    shots.push_back({now(), frame});
  }
  std::vector<Shot> shots;
};

// Row r of a frame in UTF-8 glyphs.
std::string rowText(const Frame& frame, int r);
// n cp437 bytes of a frame from (row, col).
std::string bytesAt(const Frame& f, int row, int col, int n);
int fgOf(const Frame& f, int r, int c);
int bgOf(const Frame& f, int r, int c);
// s written n times.
std::string rep(int n, std::string_view s);

class Harness : public ::testing::Test {
 protected:
  RecordingHost host;
  TempDir dir;
  Console con{host};
  CodeFile file{dir.path()};

  // Runs screens from `first` until the script ends or the run does. Returns
  // the screen that was running when the script ran dry (or End).
  Next run(Next first);
  // The whole program from the title sequence; the exit status if it ended.
  std::optional<int> runProgram();

  // Row r of the screen as the console holds it, in UTF-8 glyphs.
  std::string row(int r);
  std::string screenText();
  int fg(int r, int c) { return con.screen().frame().at(r, c).foreground(); }
  int bg(int r, int c) { return con.screen().frame().at(r, c).background(); }
  std::string saved() { return readFile(file.path()); }
};

}  // namespace keltun::testing
