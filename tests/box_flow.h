#pragma once
// For the save, redo and builder tests: a headless run that also keeps the
// frame on show as each pause begins, and screens as 25 rows of cp437 bytes
// so that codes 0 and 255 stay apart from the space.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/Console.h"
#include "host/HeadlessHost.h"
#include "host/cp437.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"
#include "support/Harness.h"

namespace keltun::testing {

class PauseRecordingHost : public HeadlessHost {
 public:
  // The frame as each pause began, in order.
  std::vector<Frame> paused;
  // Called as each pause begins, before any time passes.
  std::function<void()> onPause;

  void wait(std::optional<Ticks> deadline) override {
    // A pause may wait more than once towards one deadline.
    if (deadline && deadline != lastDeadline_) {
      lastDeadline_ = deadline;
      paused.push_back(frame());
      if (onPause) onPause();
    }
    HeadlessHost::wait(deadline);
  }

 private:
  std::optional<Ticks> lastDeadline_;
};

// 25 rows of 80 cp437 bytes.
using Image = std::array<std::string, kRows>;

inline Image blankImage() {
  Image img;
  img.fill(std::string(kCols, ' '));
  return img;
}

// Writes bytes into row `row` from `col`, cut at column 80.
inline void put(Image& img, int row, int col, std::string_view bytes) {
  std::string& r = img[static_cast<std::size_t>(row - 1)];
  for (std::size_t i = 0; i < bytes.size() && col - 1 + static_cast<int>(i) < kCols; ++i)
    r[static_cast<std::size_t>(col - 1) + i] = bytes[i];
}

inline std::string rowBytes(const Frame& f, int row) {
  std::string out;
  for (int c = 1; c <= kCols; ++c) out.push_back(static_cast<char>(f.at(row, c).ch));
  return out;
}

inline std::string glyphs(std::string_view bytes) {
  std::string out;
  for (char c : bytes) cp437::appendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

// Every row compared; a failure names the row and the first column that
// differs, and shows both rows as glyphs.
inline void expectScreen(const Frame& f, const Image& want) {
  for (int r = 1; r <= kRows; ++r) {
    const std::string got = rowBytes(f, r);
    const std::string& exp = want[static_cast<std::size_t>(r - 1)];
    if (got == exp) continue;
    std::size_t c = 0;
    while (got[c] == exp[c]) ++c;
    ADD_FAILURE() << "row " << r << " differs from column " << c + 1 << " (code "
                  << int(static_cast<unsigned char>(got[c])) << ", expected "
                  << int(static_cast<unsigned char>(exp[c])) << ")\n   got: " << glyphs(got)
                  << "\nwanted: " << glyphs(exp);
  }
}

// Foreground and background (as shown) of every cell in a rectangle.
inline void expectColours(const Frame& f, int r1, int c1, int r2, int c2, int fg, int bg) {
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      const int a = f.at(r, c).attr;
      if ((a & 0x0F) != fg || ((a >> 4) & 0x07) != bg) {
        ADD_FAILURE() << "cell " << r << "," << c << " is " << (a & 0x0F) << " on " << ((a >> 4) & 0x07)
                      << ", expected " << fg << " on " << bg << " in rows " << r1 << "-" << r2 << ", columns "
                      << c1 << "-" << c2;
        return;
      }
    }
}

// The panels as they should look, and where they go.
// clang-format off
inline constexpr std::array<std::string_view, 13> kSavePanel = {
    "                             ",
    " ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ",
    " ║ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ║ ",
    " ║                         ║ ",
    " ║   1 - SAVE BOX CHOICE   ║ ",
    " ║   2 - REDO BOX CHOICE   ║ ",
    " ║   3 - VORPA MAIN MENU   ║ ",
    " ║                         ║ ",
    " ║                         ║ ",
    " ║                         ║ ",
    " ╚═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╝ ",
    "   ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝   ",
    "                             ",
};
inline constexpr std::array<std::string_view, 11> kRedoPanel = {
    " ║                         ║ ",
    " ║   .... RETURN TO ....   ║ ",
    " ║   1 - FULL BOX          ║ ",
    " ║   2 - LOCATED BOX       ║ ",
    " ║   3 - SPECIAL BOX       ║ ",
    " ║   4 - ROLL YOUR OWN     ║ ",
    " ║                         ║ ",
    " ║                         ║ ",
    " ╚═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╝ ",
    "   ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝   ",
    "                             ",
};
// clang-format on

// Line k of the panel on row firstRow + k.
inline void putPanel(Image& img, std::span<const std::string_view> utf8Lines, int firstRow) {
  int row = firstRow;
  for (auto line : utf8Lines) put(img, ++row, 25, cp(line));
}
inline void putSaveMenu(Image& img) { putPanel(img, kSavePanel, 3); }
inline void putRedoMenu(Image& img) { putPanel(img, kRedoPanel, 11); }

// The suggestions screen, as glyphs, on the rows that are not blank.
inline Image suggestions() {
  Image img = blankImage();
  put(img, 2, 24, "BORDER SELECTION SUGGESTIONS");
  const struct {
    int row;
    std::string_view text;
  } rows[] = {
      {4, "NUMBER 35  =  #######     NUMBER 36  = $$$$$$$     NUMBER 37  = %%%%%%%"},
      {6, "NUMBER 176 =  ░░░░░░░     NUMBER 177 = ▒▒▒▒▒▒▒     NUMBER 178 = ▓▓▓▓▓▓▓"},
      {8, "NUMBER 219 =  ███████     NUMBER 220 = ▄▄▄▄▄▄▄     NUMBER 221 = ▌▌▌▌▌▌▌"},
      {10, "NUMBER 228 =  ΣΣΣΣΣΣΣ     NUMBER 229 = σσσσσσσ     NUMBER 230 = µµµµµµµ"},
      {12, "NUMBER 233 =  ΘΘΘΘΘΘΘ     NUMBER 235 = δδδδδδδ     NUMBER 236 = ∞∞∞∞∞∞∞"},
      {14, "                      OTHER BORDER POSSIBILITIES"},
      {16, "NUMBER 15  = ☼☼☼☼☼☼☼     NUMBER  16  = ►►►►►►►     NUMBER  17  =  ◄◄◄◄◄◄◄"},
  };
  for (const auto& r : rows) put(img, r.row, 1, cp(r.text));
  return img;
}

inline constexpr std::string_view kPickPrompt = "PICK A NUMBER   ";

class Flow : public ::testing::Test {
 protected:
  PauseRecordingHost host;
  TempDir dir;
  Console con{host};
  CodeFile file{dir.path()};

  const Frame& screen() const { return con.screen().frame(); }
  std::string saved() { return readFile(file.path()); }
  void writeOld(std::string_view bytes) { std::ofstream(file.path(), std::ios::binary) << bytes; }

  // Runs screens from `first` until the script runs dry or the run ends;
  // returns every screen started, in order.
  std::vector<Next> runScreens(Next first) {
    std::vector<Next> started;
    Next next = first;
    try {
      while (next != Next::End) {
        started.push_back(next);
        next = runScreen(next, con, file);
      }
    } catch (const HeadlessHost::ScriptEnded&) {
    }
    return started;
  }

  // Runs one screen that must wait for a key the script never sends.
  template <typename F>
  void untilDry(F&& screenCall) {
    EXPECT_THROW(screenCall(), HeadlessHost::ScriptEnded);
  }
};

}  // namespace keltun::testing
