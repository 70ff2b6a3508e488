#pragma once
// The 80x25 teletype model: cells, cursor and colours, with the deferred wrap
// at column 80, the fit rule for items, and scrolling of rows 1-24 only.
//
//   row  1 ┐
//    ...   ├ scrolling region: a line break on row 24 (or 25) moves rows
//   row 24 ┘ 2-24 up and blanks row 24
//   row 25   never moves

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "host/Host.h"

namespace keltun {

// The characters that act on the screen instead of showing a glyph.
namespace control {
inline constexpr std::uint8_t Bell = 7, Tab = 9, LineFeed = 10, Home = 11, ClearScreen = 12, Return = 13;
inline constexpr std::uint8_t Right = 28, Left = 29, Up = 30, Down = 31;
}  // namespace control

class Screen {
 public:
  // Told how many code 7s were written, each time some are.
  using BellSink = std::function<void(std::uint64_t count)>;

  explicit Screen(BellSink onBell = {}) : onBell_(std::move(onBell)) {}
  // The same screen, ringing `onBell` instead.
  Screen(const Screen& state, BellSink onBell) : Screen(state) { onBell_ = std::move(onBell); }

  // Puts the rows back in order (a scroll only rotates them); frame() is
  // whole after it.
  void settle();
  const Frame& frame() {
    settle();
    return frame_;
  }
  int row() const { return row_; }
  // 1-81; 81 means the row is full and a wrap is pending.
  int column() const { return pendingWrap_ ? kCols + 1 : col_; }
  bool wrapPending() const { return pendingWrap_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  int border() const { return frame_.border; }
  bool cursorVisible() const { return frame_.cursorVisible; }
  std::uint8_t attribute() const;

  void clear();
  // Each value is optional. Fails with code 5 outside the ranges; a valid
  // cursor-visible value is recorded before the row and column are checked.
  void locate(std::optional<int> row, std::optional<int> col = std::nullopt,
              std::optional<int> cursorVisible = std::nullopt);
  // Whether locate accepts this row and column (an absent one is accepted).
  static constexpr bool canLocate(std::optional<int> row, std::optional<int> col = std::nullopt) {
    return (!row || (*row >= 1 && *row <= kRows)) && (!col || (*col >= 1 && *col <= kCols));
  }
  void setColor(int fg, int bg, std::optional<int> border = std::nullopt);

  // The character step: control codes act, everything else is a glyph.
  // Every write must leave the screen as a series of these would.
  void put(std::uint8_t c);
  // `count` copies of c, as `count` puts would leave the screen, in time
  // bounded by the screen's size rather than by count.
  void putRun(std::uint8_t c, std::uint64_t count);
  void lineBreak();
  // One item of a write statement: the fit rule, then its characters.
  void writeItem(std::string_view bytes);
  void writeItem(std::uint8_t c, std::size_t count);  // count copies of c
  // Characters with no fit rule (prompts, formatted fields).
  void writeRaw(std::string_view bytes);
  void tabTo(int n);
  void skipSpaces(int n);

  // The cursor while the line editor waits; hidden again afterwards.
  void showEditCursor(bool on, CursorShape shape);

  // Bumped on every change, so a host is only sent frames that differ.
  std::uint64_t version() const { return version_; }

 private:
  void syncCursor();
  void scroll();
  // Both return how many rows scrolled in at the bottom, filled with `fill`.
  int scrollBy(std::uint64_t lines, Cell fill);
  int lineBreaks(std::uint64_t n, Cell fill);
  void fillRows(int first, int last, Cell with);
  void fitItem(std::size_t length);
  void putGlyphs(std::uint8_t c, std::uint64_t count);
  Cell& cell(int r, int c);

  BellSink onBell_;
  // Rows 1-24 are kept rotated by top_ rows, so a scroll moves no cells;
  // settle() puts them back in order before anyone reads them.
  Frame frame_{};
  int top_ = 0;  // the stored row that shows as row 1
  int row_ = 1;
  int col_ = 1;               // 1-80
  bool pendingWrap_ = false;  // the row is full; the next glyph wraps first
  int fg_ = 7;
  int bg_ = 0;
  bool programCursor_ = false;  // what locate asked for
  std::uint64_t version_ = 0;
};

}  // namespace keltun
