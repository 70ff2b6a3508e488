#include "terminal/Renderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "Escapes.h"
#include "host/Palette.h"
#include "host/cp437.h"
#include "host/utf8.h"
#include "keydecoder/TermFamily.h"

namespace keltun {

namespace {

constexpr std::uint8_t kNoticeAttr = 0x07;  // light grey on black

// UTF-8 of each code's glyph; 0 and 255 look blank and go as a plain space.
struct Glyph {
  // Four bytes is the longest UTF-8 form of one character.
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
};
constexpr std::array<Glyph, 256> kGlyphs = [] {
  std::array<Glyph, 256> t{};
  for (std::size_t c = 0; c < 256; ++c) {
    const char32_t cp = (c == 0 || c == 255) ? U' ' : cp437::kGlyph[c];
    t[c].size = static_cast<std::uint8_t>(utf8::encode(cp, t[c].bytes.data()));
  }
  return t;
}();

// CGA numbers blue first, ANSI numbers red first.
constexpr std::array<int, 8> kAnsiOf = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, int n) {
  // Room for the longest 32-bit value, eleven characters with its sign, so the conversion cannot
  // run out of space and its error code is dropped.
  char buf[12];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec;
  out.append(buf, end);
}

// Enough for its one use, a gap within an 80-column row.
int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Leaves out parameters that default to 1: row 1, column 1 gives ESC[H, row 5, column 1 gives
// ESC[5H, and row 1, column 7 gives ESC[1;7H.
void appendCup(std::string& out, int row, int col) {
  out += esc::kCsi;
  if (row > 1 || col > 1) appendNumber(out, row);
  if (col > 1) {
    out += ';';
    appendNumber(out, col);
  }
  out += 'H';
}

}  // namespace

ColorMode colorModeFor(std::string_view term, std::string_view colorterm) {
  // Checked before the terminal's name, so a Linux console that announces true colour gets it.
  if (colorterm == "truecolor" || colorterm == "24bit") return ColorMode::TrueColor;
  if (familyOf(term) == TermFamily::Linux) return ColorMode::BoldBright;
  return ColorMode::Bright16;
}

void Renderer::resize(int rows, int cols) {
  // A repeated report of the same size must not cost a repaint.
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  invalidate();
}

void Renderer::invalidate() {
  // The old frame and pen values stay stored but are not consulted until these flags are set
  // again.
  known_ = false;
  noticeShown_ = false;
  row_ = col_ = 0;
  wrapPending_ = false;
  penKnown_ = false;
  cursorShown_ = -1;
  shape_ = -1;
}

namespace {

// `text` broken at spaces into lines of at most `cols`; false when a word is
// longer than that.
bool wrapInto(std::string_view text, int cols, std::vector<std::string>& lines) {
  if (text.empty()) {
    lines.emplace_back();
    return true;
  }
  std::string line;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Lines already added stay in the list on failure, so the caller has to clear it before
    // another try.
    if (static_cast<int>(word.size()) > cols) return false;
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > cols) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  lines.push_back(line);
  return true;
}

}  // namespace

std::vector<std::string> sizeNotice(int rows, int cols) {
  // At least one column also keeps the last loop below moving, since it advances by that amount.
  rows = std::max(rows, 1);
  cols = std::max(cols, 1);
  const std::string size = std::to_string(cols) + " x " + std::to_string(rows);
  // From the fullest to the barest; the first that fits is shown.
  const std::vector<std::vector<std::string>> variants = {
      {"KELTUN needs a terminal of at least 80 x 25.", "This one is " + size + ": please make it larger.", "",
       "Ctrl+C quits."},
      {"KELTUN needs a terminal of at least 80 x 25.", "This one is " + size + ": please make it larger.",
       "Ctrl+C quits."},
      {"KELTUN needs 80x25; this is " + std::to_string(cols) + "x" + std::to_string(rows) + ".",
       "Ctrl+C quits."},
      {"Needs 80x25.", "Ctrl+C quits."},
      {"80x25", "^C quits"},
      {"80x25 ^C"},
  };
  const auto layOut = [&](const std::vector<std::string>& paragraphs, std::vector<std::string>& lines) {
    lines.clear();
    bool fits = true;
    for (const auto& p : paragraphs) fits = fits && wrapInto(p, cols, lines);
    return fits && static_cast<int>(lines.size()) <= rows;
  };
  for (const auto& paragraphs : variants) {
    std::vector<std::string> lines;
    if (layOut(paragraphs, lines)) return lines;
    // Run together, a text may still fit a few wide rows.
    std::string joined;
    // With 1 row and 14 columns, "80x25" and "^C quits" need two lines apart, but joined they are
    // exactly 14 characters and fit.
    for (const auto& p : paragraphs) {
      if (p.empty()) continue;
      if (!joined.empty()) joined += ' ';
      joined += p;
    }
    if (layOut({joined}, lines)) return lines;
  }
  // Too small for even that: as much of the size it needs as there is room for.
  std::vector<std::string> lines;
  const std::string_view bare = "80x25";
  // With 2 rows and 3 columns this gives "80x" and "25"; with a single row, just "80x".
  for (std::size_t at = 0; at < bare.size() && static_cast<int>(lines.size()) < rows; at += cols)
    lines.emplace_back(bare.substr(at, static_cast<std::size_t>(cols)));
  return lines;
}

void Renderer::renderNotice(std::string& out) {
  if (noticeShown_) return;
  const std::vector<std::string> lines = sizeNotice(rows_, cols_);
  // In colours of its own, the PC's light grey on black: the terminal's
  // default ones may be what the host set for the cursor (mlterm's
  // foreground), grey on the terminal's white.
  body_.clear();
  penKnown_ = false;
  setPen(kNoticeAttr);
  out += body_;
  out += esc::kHideCursor;
  out += esc::kHomeAndClear;
  const int top = (rows_ - static_cast<int>(lines.size())) / 2 + 1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    appendCup(out, top + static_cast<int>(i), (cols_ - static_cast<int>(lines[i].size())) / 2 + 1);
    out += lines[i];
  }
  noticeShown_ = true;
  known_ = false;
  row_ = col_ = 0;
  cursorShown_ = 0;
}

void Renderer::appendColor(int cga, bool background) {
  switch (mode_) {
    case ColorMode::TrueColor: {
      const Rgb& rgb = kVgaPalette[static_cast<std::size_t>(cga)];
      body_ += background ? "48;2;" : "38;2;";
      appendNumber(body_, rgb.r);
      body_ += ';';
      appendNumber(body_, rgb.g);
      body_ += ';';
      appendNumber(body_, rgb.b);
      break;
    }
    case ColorMode::BoldBright:
    case ColorMode::Bright16: {
      // Red shows the mapping: bright red, 12, has low bits 4, which map to 1, so it becomes 91
      // here. In BoldBright mode it becomes 31 and the bold comes from setPen.
      const bool bright = cga >= 8 && mode_ == ColorMode::Bright16;
      const int base = background ? 40 : bright ? 90 : 30;
      appendNumber(body_, base + kAnsiOf[static_cast<std::size_t>(cga & 7)]);
      break;
    }
  }
}

void Renderer::setPen(std::uint8_t attr) {
  if (penKnown_ && attr == pen_) return;
  // Wrapping both attributes in blank cells lets Cell split them into colours and blink.
  const Cell now{' ', attr}, was{' ', pen_};
  const int fg = now.foreground(), bg = now.background(), oldFg = was.foreground(), oldBg = was.background();
  const bool blink = now.blinks(), oldBlink = was.blinks();

  body_ += esc::kCsi;
  bool first = true;
  // A stray separator would leave an empty parameter, which terminals read as 0, a full reset.
  auto sep = [&] {
    if (!first) body_ += ';';
    first = false;
  };
  if (!penKnown_) {
    // From a clean slate: reset, then everything.
    body_ += '0';
    first = false;
    if (mode_ == ColorMode::BoldBright && fg >= 8) body_ += ";1";
    sep();
    appendColor(fg, false);
    sep();
    appendColor(bg, true);
    if (blink) body_ += ";5";
  } else {
    // The colour goes again with a change of bold: some terminals fold bold
    // into the colour when it is set and never unfold it.
    const bool boldChange = mode_ == ColorMode::BoldBright && (fg >= 8) != (oldFg >= 8);
    if (boldChange) {
      sep();
      body_ += fg >= 8 ? "1" : "22";
    }
    // Bold changes only when the foreground crosses 8, so the colour differs too and follows it
    // here: going from 7 to 15 in BoldBright mode sends 1;37.
    if (fg != oldFg) {
      sep();
      appendColor(fg, false);
    }
    if (bg != oldBg) {
      sep();
      appendColor(bg, true);
    }
    if (blink != oldBlink) {
      sep();
      body_ += blink ? "5" : "25";
    }
  }
  body_ += 'm';
  pen_ = attr;
  penKnown_ = true;
}

// Picks a cheap way to reach a cell. The cells passed over must already show what the frame holds,
// because they may be written again; render keeps to this by drawing left to right and moving the
// final cursor after all cells.
void Renderer::moveTo(int row, int col, const Frame& frame) {
  if (row == row_ && col == col_ && !wrapPending_) return;
  if (row == row_ && col_ >= 1 && !wrapPending_ && col > col_) {
    // Forward on the same row: rewriting a few unchanged cells that share
    // the pen is shorter than a jump.
    const int gap = col - col_;
    // Length of ESC[C, or with a number ESC[12C, which is 5 bytes. For a gap of 3 the jump costs
    // 4, so three ASCII letters are rewritten while three box-drawing glyphs, 9 bytes, are jumped.
    const int jump = gap == 1 ? 3 : 3 + digits(gap);
    int bytes = 0;
    bool samePen = penKnown_;
    for (int c = col_; c < col && samePen && bytes <= jump; ++c) {
      const Cell& cell = frame.at(row, c);
      samePen = cell.attr == pen_;
      bytes += kGlyphs[cell.ch].size;
    }
    if (samePen && bytes <= jump) {
      for (int c = col_; c < col; ++c) {
        const Glyph& g = kGlyphs[frame.at(row, c).ch];
        body_.append(g.bytes.data(), g.size);
      }
    } else {
      body_ += esc::kCsi;
      if (gap > 1) appendNumber(body_, gap);
      body_ += 'C';
      ++moves_;
    }
  } else if (col == 1 && row_ >= 1 && row == row_ + 1) {
    body_ += "\r\n";  // output processing is off: LF only moves down
    ++moves_;
  } else {
    // Also the way out when the position is unknown or a wrap is pending, as it does not depend on
    // where the cursor is.
    appendCup(body_, row, col);
    ++moves_;
  }
  row_ = row;
  col_ = col;
  wrapPending_ = false;
}

void Renderer::render(const Frame& frame, std::string& out) {
  if (tooSmall()) {
    renderNotice(out);
    return;
  }
  body_.clear();
  moves_ = 0;
  // After a resize, a notice or an invalidate, every cell is sent.
  const bool full = !known_;
  if (full) {
    // Home, clear the whole terminal in its own colours, full scroll region.
    body_ += esc::kResetPen;
    body_ += esc::kFullScrollRegion;
    body_ += esc::kHomeAndClear;
    penKnown_ = false;
    // Clearing homed the cursor, so the first cell needs no move.
    row_ = col_ = 1;
    wrapPending_ = false;
  }
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = frame.at(r, c);
      if (!full && cell == shown_.at(r, c)) continue;
      moveTo(r, c, frame);
      setPen(cell.attr);
      const Glyph& g = kGlyphs[cell.ch];
      body_.append(g.bytes.data(), g.size);
      // The column stays at 80. On a wider terminal the real cursor has gone on to 81, but the
      // flag rules out relative moves in both cases.
      if (col_ == kCols)
        wrapPending_ = true;
      else
        ++col_;
    }
  }
  shown_.cells = frame.cells;
  known_ = true;

  // Remembered so that an empty synchronised frame can be taken back.
  const std::size_t start = out.size();
  if (sync_) out += esc::kSyncBegin;
  // A visible cursor that jumps about while cells are drawn flickers.
  const bool hideWhileDrawing = cursorShown_ != 0 && moves_ > 0 && !sync_;
  if (hideWhileDrawing) {
    out += esc::kHideCursor;
    // Recorded as hidden so that the cursor step below shows it again if the frame wants it.
    cursorShown_ = 0;
  }
  out += body_;
  // The cells are already in the output; the scratch string is reused because moveTo writes there.
  body_.clear();
  if (frame.cursorVisible) {
    const int shape = static_cast<int>(frame.cursorShape);
    if (shape != shape_) {
      const bool tall = frame.cursorShape == CursorShape::HalfBlock;
      if (linux_) {
        body_ += tall ? esc::kLinuxCursorHalf : esc::kLinuxCursorUnderline;
      } else {
        body_ += tall ? esc::kCursorBlock : esc::kCursorUnderline;
      }
      shape_ = shape;
    }
    // A column past the edge, such as 81, is drawn at 80.
    moveTo(frame.cursorRow, std::min(std::max(frame.cursorCol, 1), kCols), frame);
    out += body_;
    if (cursorShown_ != 1) out += esc::kShowCursor;
    cursorShown_ = 1;
  } else if (cursorShown_ != 0) {
    out += esc::kHideCursor;
    cursorShown_ = 0;
  }
  if (sync_) {
    // Only the opening sequence was added, so dropping it leaves the output as it came in.
    if (out.size() == start + esc::kSyncBegin.size()) {
      out.resize(start);  // nothing changed
    } else {
      out += esc::kSyncEnd;
    }
  }
}

// Bypasses the scratch string and writes straight to the output. The stored frame stays valid on a
// full-size terminal, while pen, position and shape are forgotten, so a later render sets them
// afresh.
void Renderer::leave(int row, int col, std::string& out) {
  out += esc::kResetPen;
  if (tooSmall()) {
    // The size notice would outlive the program and puzzle the shell's user.
    if (noticeShown_) out += esc::kHomeAndClear;
    noticeShown_ = false;
  } else {
    appendCup(out, std::min(std::max(row, 1), kRows), std::min(std::max(col, 1), kCols));
  }
  out += linux_ ? esc::kLinuxCursorOwn : esc::kCursorOwn;
  out += esc::kShowCursor;
  penKnown_ = false;
  row_ = col_ = 0;
  wrapPending_ = false;
  cursorShown_ = 1;
  shape_ = -1;
}

}  // namespace keltun
