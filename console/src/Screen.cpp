#include "console/Screen.h"

#include <algorithm>

#include "console/Error.h"

namespace keltun {

namespace {
void fail() { throw BasicError(err::IllegalFunctionCall); }
}  // namespace

std::uint8_t Screen::attribute() const { return Cell::attribute(fg_, bg_); }

void Screen::syncCursor() {
  frame_.cursorRow = row_;
  frame_.cursorCol = col_;
  ++version_;
}

void Screen::clear() {
  const Cell blank{' ', attribute()};
  frame_.cells.fill(blank);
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
  if (row && (*row < 1 || *row > kRows)) fail();
  if (col && (*col < 1 || *col > kCols)) fail();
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

void Screen::scroll() {
  auto rowStart = [this](int r) { return frame_.cells.begin() + static_cast<std::ptrdiff_t>(r - 1) * kCols; };
  std::copy(rowStart(2), rowStart(25), rowStart(1));
  std::fill(rowStart(24), rowStart(25), Cell{' ', attribute()});
}

void Screen::lineBreak() {
  col_ = 1;
  pendingWrap_ = false;
  if (row_ == 25) row_ = 24;
  if (row_ < 24)
    ++row_;
  else
    scroll();
  syncCursor();
}

void Screen::put(std::uint8_t c) {
  switch (c) {
    case 7:
      if (onBell) onBell();
      return;
    case 9: do { put(' ');
      } while ((column() - 1) % 8 != 0);
      return;
    case 10:
    case 13: lineBreak(); return;
    case 11:
      row_ = 1;
      col_ = 1;
      pendingWrap_ = false;
      break;
    case 12: {
      std::fill(frame_.cells.begin(), frame_.cells.begin() + std::ptrdiff_t{24} * kCols,
                Cell{' ', attribute()});
      row_ = 1;
      col_ = 1;
      pendingWrap_ = false;
      break;
    }
    case 28:  // right; a pending wrap counts as column 80
      if (pendingWrap_ || col_ == kCols) {
        pendingWrap_ = false;
        col_ = kCols;
        if (row_ < 24) {
          ++row_;
          col_ = 1;
        }
      } else {
        ++col_;
      }
      break;
    case 29:  // left
      if (pendingWrap_) {
        pendingWrap_ = false;
        col_ = kCols - 1;
      } else if (col_ > 1) {
        --col_;
      } else if (row_ != 1 && row_ != 25) {
        --row_;
        col_ = kCols;
      }
      break;
    case 30:  // up
      if (row_ != 25 && row_ > 1) --row_;
      break;
    case 31:  // down; never scrolls
      if (row_ < 24) ++row_;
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

void Screen::writeItem(std::string_view bytes) {
  const std::size_t free = pendingWrap_ ? 0 : static_cast<std::size_t>(81 - col_);
  const bool fits = bytes.size() <= free && bytes.size() < 256;
  if (!fits && column() != 1) lineBreak();
  writeRaw(bytes);
}

void Screen::writeRaw(std::string_view bytes) {
  for (char c : bytes) put(static_cast<std::uint8_t>(c));
}

void Screen::tabTo(int n) {
  const int target = (std::max(n, 1) - 1) % kCols;
  const int current = column() - 1;
  int count = target - current;
  if (target < current) {
    lineBreak();
    count = target;
  }
  for (int i = 0; i < count; ++i) put(' ');
}

void Screen::skipSpaces(int n) {
  for (int i = 0; i < std::max(n, 0) % kCols; ++i) put(' ');
}

void Screen::showEditCursor(bool on, CursorShape shape) {
  frame_.cursorVisible = on || programCursor_;
  frame_.cursorShape = on ? shape : CursorShape::Underline;
  ++version_;
}

}  // namespace keltun
