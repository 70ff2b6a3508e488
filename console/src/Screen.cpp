#include "console/Screen.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "console/Error.h"

namespace keltun {

namespace {
void fail() { throw BasicError(err::IllegalFunctionCall); }

constexpr int kRegionRows = 24;    // rows 1-24 scroll
constexpr int kBottomRow = kRows;  // never moves
static_assert(kBottomRow == kRegionRows + 1);
constexpr int kPendingColumn = kCols + 1;  // a full row, its wrap pending
// An item this long or longer never fits, wherever it starts.
constexpr std::size_t kUnfitLength = 256;
}  // namespace

void Screen::settle() {
  if (top_ != 0) {
    // The shorter side goes aside and the other moves as one block, so this
    // costs no more than one scroll did (std::rotate moves cell by cell).
    static_assert(std::is_trivially_copyable_v<Cell>);
    constexpr std::size_t kRow = kCols * sizeof(Cell);
    alignas(Cell) unsigned char aside[kRegionRows / 2 * kRow];  // no cells made
    auto* const bytes = reinterpret_cast<unsigned char*>(frame_.cells.data());
    const std::size_t head = static_cast<std::size_t>(top_) * kRow;
    const std::size_t tail = kRegionRows * kRow - head;
    if (head <= tail) {
      std::memcpy(aside, bytes, head);
      std::memmove(bytes, bytes + head, tail);
      std::memcpy(bytes + tail, aside, head);
    } else {
      std::memcpy(aside, bytes + head, tail);
      std::memmove(bytes + tail, bytes, head);
      std::memcpy(bytes, aside, tail);
    }
    top_ = 0;
  }
}

Cell& Screen::cell(int r, int c) {
  if (r <= kRegionRows) r = (r - 1 + top_) % kRegionRows + 1;
  return frame_.at(r, c);
}

std::uint8_t Screen::attribute() const { return Cell::attribute(fg_, bg_); }

void Screen::syncCursor() {
  frame_.cursorRow = row_;
  frame_.cursorCol = col_;
  ++version_;
}

void Screen::clear() {
  fillRows(1, kRows, Cell{' ', attribute()});
  row_ = 1;
  col_ = 1;
  pendingWrap_ = false;
  syncCursor();
}

void Screen::locate(std::optional<int> row, std::optional<int> col, std::optional<int> cursorVisible) {
  for (const auto& v : {row, col, cursorVisible})
    if (v && (*v < 0 || *v > 255)) fail();
  if (cursorVisible && *cursorVisible > 1) fail();
  if (cursorVisible) {
    programCursor_ = *cursorVisible == 1;
    frame_.cursorVisible = programCursor_;
    ++version_;
  }
  if (!canLocate(row, col)) fail();
  if (row) row_ = *row;
  if (col) {
    col_ = *col;
    pendingWrap_ = false;
  }
  syncCursor();
}

void Screen::setColor(int fg, int bg, std::optional<int> border) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 15) fail();
  if (border && (*border < 0 || *border > 15)) fail();
  fg_ = fg;
  bg_ = bg;
  if (border) frame_.border = static_cast<std::uint8_t>(*border);
  ++version_;
}

void Screen::scroll() { scrollBy(1, Cell{' ', attribute()}); }

int Screen::scrollBy(std::uint64_t lines, Cell fill) {
  const int n = static_cast<int>(std::min<std::uint64_t>(lines, kRegionRows));
  if (n == 0) return 0;
  top_ = (top_ + n) % kRegionRows;  // the rows that left the top come in at the bottom
  fillRows(kRegionRows + 1 - n, kRegionRows, fill);
  return n;
}

void Screen::fillRows(int first, int last, Cell with) {
  if (first > last) return;
  // One row cell by cell, the rest as copies of it: a copy runs many
  // times faster.
  Cell* const model = &cell(first, 1);
  std::fill_n(model, kCols, with);
  for (int r = first + 1; r <= last; ++r) std::copy_n(model, kCols, &cell(r, 1));
}

int Screen::lineBreaks(std::uint64_t n, Cell fill) {
  if (n == 0) return 0;
  col_ = 1;
  pendingWrap_ = false;
  if (row_ == kBottomRow) row_ = kRegionRows;
  const std::uint64_t down = std::min<std::uint64_t>(n, static_cast<std::uint64_t>(kRegionRows - row_));
  row_ += static_cast<int>(down);
  const int scrolled = scrollBy(n - down, fill);
  syncCursor();
  return scrolled;
}

void Screen::lineBreak() {
  col_ = 1;
  pendingWrap_ = false;
  if (row_ == kBottomRow) row_ = kRegionRows;
  if (row_ < kRegionRows)
    ++row_;
  else
    scroll();
  syncCursor();
}

void Screen::put(std::uint8_t c) {
  switch (c) {
    case control::Bell:
      if (onBell_) onBell_(1);
      return;
    case control::Tab: do { put(' ');
      } while ((column() - 1) % 8 != 0);
      return;
    case control::LineFeed:
    case control::Return: lineBreak(); return;
    case control::Home:
      row_ = 1;
      col_ = 1;
      pendingWrap_ = false;
      break;
    case control::ClearScreen: {
      fillRows(1, kRegionRows, Cell{' ', attribute()});
      row_ = 1;
      col_ = 1;
      pendingWrap_ = false;
      break;
    }
    case control::Right:  // a pending wrap counts as column 80
      if (pendingWrap_ || col_ == kCols) {
        if (row_ >= kRegionRows) break;  // stays, a pending wrap included
        pendingWrap_ = false;
        ++row_;
        col_ = 1;
      } else {
        ++col_;
      }
      break;
    case control::Left:  // from the pending column 81 that is column 80
      if (pendingWrap_) {
        pendingWrap_ = false;
      } else if (col_ > 1) {
        --col_;
      } else if (row_ != 1 && row_ != kBottomRow) {
        --row_;
        col_ = kCols;
      }
      break;
    case control::Up:
      if (row_ != kBottomRow && row_ > 1) --row_;
      break;
    case control::Down:  // never scrolls
      if (row_ < kRegionRows) ++row_;
      break;
    default:
      if (pendingWrap_) lineBreak();
      cell(row_, col_) = Cell{c, attribute()};
      if (col_ == kCols)
        pendingWrap_ = true;
      else
        ++col_;
      break;
  }
  syncCursor();
}

void Screen::putRun(std::uint8_t c, std::uint64_t count) {
  if (count == 0) return;
  switch (c) {
    case control::Bell:
      if (onBell_) onBell_(count);
      return;
    case control::Tab:
      // Each tab ends on a tab stop (81 included), so every one after the
      // first writes eight spaces.
      putGlyphs(' ', static_cast<std::uint64_t>(8 - (column() - 1) % 8) + 8 * (count - 1));
      return;
    case control::LineFeed:
    case control::Return: lineBreaks(count, Cell{' ', attribute()}); return;
    case control::Home:
    case control::ClearScreen: put(c); return;  // a second one changes nothing
    case control::Right:
    case control::Left:
    case control::Up:
    case control::Down:
      // The cursor stops at an edge within a screen's worth of steps, and a
      // step that changes nothing is the last that does anything.
      for (; count > 0; --count) {
        const int row = row_, col = col_;
        const bool pending = pendingWrap_;
        put(c);
        if (row == row_ && col == col_ && pending == pendingWrap_) break;
      }
      return;
    default: putGlyphs(c, count); return;
  }
}

void Screen::putGlyphs(std::uint8_t c, std::uint64_t count) {
  const Cell glyph{c, attribute()};
  while (count > 0) {
    if (pendingWrap_ && count >= kCols) {
      // Whole rows, each a line break and then 80 glyphs: the rows they
      // fill are the last ones above the cursor once the breaks are done.
      // Rows that scroll in are filled as they come.
      const std::uint64_t rows = count / kCols;
      const int scrolledIn = lineBreaks(rows, glyph);
      const int first = rows >= static_cast<std::uint64_t>(row_) ? 1 : row_ - static_cast<int>(rows) + 1;
      fillRows(first, row_ - scrolledIn, glyph);
      col_ = kCols;
      pendingWrap_ = true;
      count -= rows * kCols;
      continue;
    }
    if (pendingWrap_) lineBreak();
    const auto n =
        static_cast<int>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(kCols + 1 - col_)));
    std::fill_n(&cell(row_, col_), n, glyph);
    count -= static_cast<std::uint64_t>(n);
    if (col_ + n > kCols) {
      col_ = kCols;
      pendingWrap_ = true;
    } else {
      col_ += n;
    }
  }
  syncCursor();
}

void Screen::fitItem(std::size_t length) {
  const std::size_t free = pendingWrap_ ? 0 : static_cast<std::size_t>(kPendingColumn - col_);
  const bool fits = length <= free && length < kUnfitLength;
  if (!fits && column() != 1) lineBreak();
}

void Screen::writeItem(std::string_view bytes) {
  fitItem(bytes.size());
  writeRaw(bytes);
}

void Screen::writeItem(std::uint8_t c, std::size_t count) {
  fitItem(count);
  putRun(c, count);
}

void Screen::writeRaw(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t end = i + 1;
    while (end < bytes.size() && bytes[end] == bytes[i]) ++end;
    putRun(static_cast<std::uint8_t>(bytes[i]), end - i);
    i = end;
  }
}

void Screen::tabTo(int n) {
  const int target = (std::max(n, 1) - 1) % kCols;
  const int current = column() - 1;
  int count = target - current;
  if (target < current) {
    lineBreak();
    count = target;
  }
  putRun(' ', static_cast<std::uint64_t>(std::max(count, 0)));
}

void Screen::skipSpaces(int n) { putRun(' ', static_cast<std::uint64_t>(std::max(n, 0) % kCols)); }

void Screen::showEditCursor(bool on, CursorShape shape) {
  frame_.cursorVisible = on || programCursor_;
  frame_.cursorShape = on ? shape : CursorShape::Underline;
  ++version_;
}

}  // namespace keltun
