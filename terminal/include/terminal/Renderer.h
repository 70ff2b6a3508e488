#pragma once
// Frames to terminal bytes. Pure: it only appends to a string, and it keeps
// what the terminal shows, so each frame sends just the cells that changed.
//
//   col 1          80   ...terminal width
//   ┌──────────────┐ ─ ─ ─ ─ ┐
//   │  the 80x25   │ cleared  row 1
//   │  PC screen   │          ...
//   └──────────────┘          row 25
//   │  cleared              │ ...terminal height
//
// The screen sits at the top left; the rest of a larger terminal is blank in
// the terminal's own colours. A terminal smaller than 80x25 shows a notice
// until it grows. Cells are cp437 glyphs in Unicode: no cell ever sends a
// control byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/Host.h"

namespace keltun {

enum class ColorMode : std::uint8_t {
  Bright16,    // SGR 30-37/90-97 and 40-47: the usual sixteen colours
  BoldBright,  // bold for the bright half: the Linux console, where 9x sets bold for good
  TrueColor,   // the exact VGA palette, where the terminal says it can
};
ColorMode colorModeFor(std::string_view term, std::string_view colorterm);

// The lines of the notice that a terminal of rows x cols too small for the
// screen shows: what it needs and how to quit, shortened until it fits,
// down to 1 x 1.
std::vector<std::string> sizeNotice(int rows, int cols);

class Renderer {
 public:
  explicit Renderer(ColorMode mode = ColorMode::Bright16) : mode_(mode) {}

  // Wraps each frame in DEC mode 2026, for terminals that said they have it.
  void setSyncOutput(bool on) { sync_ = on; }
  // The Linux console sets the cursor shape its own way and would print the
  // final byte of DECSCUSR as a character.
  void setLinuxConsole(bool on) { linux_ = on; }
  // A new size repaints everything.
  void resize(int rows, int cols);
  // The terminal's content is unknown (after a suspend, say): repaint all.
  void invalidate();

  // Appends the bytes that make the terminal show `frame`; nothing when it
  // already does.
  void render(const Frame& frame, std::string& out);
  // Appends what leaves the terminal for a shell: colours reset, the cursor
  // visible in its usual shape at row, col of the PC screen. A terminal still
  // too small is cleared of the size notice, cursor at its top left.
  void leave(int row, int col, std::string& out);

  bool tooSmall() const { return rows_ < kRows || cols_ < kCols; }
  bool noticeShown() const { return noticeShown_; }

 private:
  void renderNotice(std::string& out);
  void moveTo(int row, int col, const Frame& frame);
  void setPen(std::uint8_t attr);
  void appendColor(int cga, bool background);

  ColorMode mode_;
  bool sync_ = false;
  bool linux_ = false;
  int rows_ = kRows;
  int cols_ = kCols;

  // What the terminal shows, as far as we know.
  Frame shown_{};
  bool known_ = false;        // shown_ is on the terminal
  bool noticeShown_ = false;  // the too-small notice is, for the current size
  int row_ = 0;               // terminal cursor, 1-based; 0 when unknown
  int col_ = 0;
  // Column 80 was just written: the cursor stays on it until the next glyph
  // wraps, so only a jump or CR LF places it reliably.
  bool wrapPending_ = false;
  std::uint8_t pen_ = 0;
  bool penKnown_ = false;
  int cursorShown_ = -1;  // -1 unknown, 0 hidden, 1 shown
  int shape_ = -1;        // CursorShape last sent; -1 none
  std::string body_;      // scratch for one frame's cells
  int moves_ = 0;         // cursor jumps in body_
};

}  // namespace keltun
