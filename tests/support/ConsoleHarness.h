#pragma once
// Reading what the console shows, for every screen test: a recording host,
// rows of glyphs or bytes and colours from any frame, whole screens as
// expected, and a console on the host for the console's own tests.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Console.h"
#include "host/FrameText.h"
#include "host/HeadlessHost.h"
#include "support/Glyphs.h"
#include "support/Kit.h"

namespace keltun::testing {

using kit::readFile;
using kit::TempDir;

// CLS and the given lines, each ended by CR LF, from UTF-8 text.
std::string basFile(std::initializer_list<std::string_view> utf8Lines);
// UTF-8 to cp437 bytes, for expectations written as glyphs.
std::string cp(std::string_view utf8);
// cp437 bytes as UTF-8 glyphs (0 and 255 show as blanks).
inline std::string glyphs(std::string_view bytes) { return kit::glyphText(bytes); }
// s written n times.
std::string rep(int n, std::string_view s);

// A headless host that also keeps what a later screen covers: every frame
// it was shown, with the tick it was shown at, and the frame on show as each
// pause began, with the pause's length.
class RecordingHost : public HeadlessHost {
 public:
  struct Shot {
    Ticks at;
    Frame frame;
  };
  std::vector<Shot> shots;
  // In the order the pauses began.
  std::vector<Frame> paused;
  std::vector<Ticks> pauseLengths;
  // Called as each pause begins, before any time passes.
  std::function<void()> onPause;

  void present(const Frame& frame) override;
  void wait(std::optional<Ticks> deadline) override;
  void clearPauses() {
    paused.clear();
    pauseLengths.clear();
  }

 private:
  std::optional<Ticks> lastDeadline_;
};

// Reading a frame. Rows and columns count from 1.
using keltun::rowText;                            // 80 UTF-8 glyphs
std::string rowBytes(const Frame& frame, int r);  // 80 cp437 bytes, 0 and 255 kept apart from blanks
std::string bytesAt(const Frame& f, int row, int col, int n);
int fgOf(const Frame& f, int r, int c);
int bgOf(const Frame& f, int r, int c);  // as shown, without the blink bit

// A whole screen as expected: 25 rows of 80 cp437 bytes.
using Image = std::array<std::string, kRows>;
Image blankImage();
// Writes bytes into row `row` from `col`, cut at column 80.
void put(Image& img, int row, int col, std::string_view bytes);
// Every row compared; a failure names the row and the first column that
// differs, and shows both rows as glyphs.
void expectScreen(const Frame& f, const Image& want);
// Foreground and background (as shown) of every cell in a rectangle.
void expectColours(const Frame& f, int r1, int c1, int r2, int c2, int fg, int bg);

// A console on a recording host; keys are scripted on `host`.
class ConsoleHarness : public ::testing::Test {
 protected:
  RecordingHost host;
  Console con{host};

  // Runs one screen that must wait for a key the script never sends.
  template <typename F>
  void untilDry(F&& screenCall) {
    EXPECT_THROW(screenCall(), HeadlessHost::ScriptEnded);
  }

  // The screen as the console holds it.
  const Frame& screen() { return con.frame(); }
  std::string row(int r) { return rowText(screen(), r); }
  std::string screenText();
  int fg(int r, int c) { return fgOf(screen(), r, c); }
  int bg(int r, int c) { return bgOf(screen(), r, c); }
};

}  // namespace keltun::testing
