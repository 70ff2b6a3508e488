#pragma once
// The console every screen is written against: the text screen, the key
// queue and pauses, and write statements.
//
// A write statement writes its items in order as they are evaluated:
//
//   con.print() << "A" << repeatChar(w, c) << lineEnd;
//
// If repeatChar fails, "A" is already on the screen and the line break is not
// made, because each << runs before the next item is evaluated.
//
// Texts are cp437 bytes; screens write them as "╔══╗"_cp literals, so the
// literal comes with this header.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "console/Keyboard.h"
#include "console/Screen.h"
#include "host/Host.h"
#include "host/cp437.h"

namespace keltun {

// n copies of one character, as repeatChar and spaces make them. It is
// written as a run, so a long one costs what the screen can show, not its
// length; it becomes a std::string only where one is asked for.
class CharRun {
 public:
  CharRun(std::size_t count, std::uint8_t code) : count_(count), code_(code) {}
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::uint8_t code() const { return code_; }
  std::string text() const { return std::string(count_, static_cast<char>(code_)); }
  operator std::string() const { return text(); }
  friend bool operator==(const CharRun& r, std::string_view s) {
    return s.size() == r.count_ && s.find_first_not_of(static_cast<char>(r.code_)) == std::string_view::npos;
  }

 private:
  std::size_t count_;
  std::uint8_t code_;
};

// String functions (they fail with code 5 on a bad argument).
CharRun repeatChar(int n, int c);  // n copies of c MOD 256
CharRun spaces(int n);
std::string charOf(int c);  // c must be 0-255

struct TabTo {
  int column;
};
struct SkipSpaces {
  int count;
};
struct LineEnd {};
inline constexpr LineEnd lineEnd{};

class Console;

class Statement {
 public:
  explicit Statement(Screen& s) : screen_(s) {}
  Statement& operator<<(std::string_view text);
  Statement& operator<<(const std::string& text) { return *this << std::string_view(text); }
  Statement& operator<<(const char* text) { return *this << std::string_view(text); }
  Statement& operator<<(const CharRun& run);
  Statement& operator<<(int integer);  // written as its number text
  Statement& operator<<(float real);   // written as its number text
  Statement& operator<<(TabTo t);
  Statement& operator<<(SkipSpaces s);
  void operator<<(LineEnd);

 private:
  Screen& screen_;
};

// The value of a formatted field: a number or a text.
using FieldValue = std::variant<double, std::string>;

// Writes `format` with the value in its one field, then a line break when
// `endLine` is set. Any finite number fits a numeric field (past its width
// it gets a leading %); a NaN or an infinity fails with Overflow and writes
// nothing.
void formatUsing(Screen& screen, std::string_view format, const FieldValue& value, bool endLine);

class Console {
 public:
  explicit Console(Host& host);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // What the screen holds: cursor and colours. Screens change it only
  // through the calls below.
  const Screen& screen() const { return screen_; }
  // The cells as they stand, rows in order.
  const Frame& frame() { return screen_.frame(); }

  void clearScreen() { screen_.clear(); }
  void locate(std::optional<int> row, std::optional<int> col = std::nullopt,
              std::optional<int> cursorVisible = std::nullopt) {
    screen_.locate(row, col, cursorVisible);
  }
  // Without a cursor value, locate(row, col) fails exactly when this is false
  // and then changes nothing.
  static constexpr bool canLocate(int row, int col) { return Screen::canLocate(row, col); }
  void setColor(int fg, int bg, std::optional<int> border = std::nullopt) {
    screen_.setColor(fg, bg, border);
  }
  void setColor(Color fg, Color bg) { setColor(static_cast<int>(fg), static_cast<int>(bg)); }
  void setColor(Color fg, Color bg, Color border) {
    setColor(static_cast<int>(fg), static_cast<int>(bg), static_cast<int>(border));
  }

  Statement print() { return Statement(screen_); }
  // One-item statements.
  void writeText(std::string_view text) { print() << text; }
  void writeText(const CharRun& run) { print() << run; }
  void writeLine(std::string_view text = {}) { print() << text << lineEnd; }
  void writeLine(const CharRun& run) { print() << run << lineEnd; }

  void formatUsing(std::string_view format, const FieldValue& value, bool endLine) {
    keltun::formatUsing(screen_, format, value, endLine);
  }

  std::string pollKey() { return keyboard_.pollKey(); }
  std::string waitKey() { return keyboard_.waitKey(); }
  // The next key whole, extended ones included, waiting for one.
  KeyEvent nextKey() { return keyboard_.nextKey(); }
  void pause(int seconds) { keyboard_.pause(seconds); }
  void delayDiscarding(int seconds) { keyboard_.delayDiscarding(seconds); }

  // Whether keys come from, and the screen goes to, somewhere other than the
  // console; text for standard output when that is not the screen.
  bool inputRedirected() const { return host_.inputRedirected(); }
  bool outputRedirected() const { return host_.outputRedirected(); }
  void writeOutput(std::string_view text) { host_.writeOutput(text); }

  void bell();
  // Sends the screen to the host if it changed since the last time.
  void flush();

  // Written code 7s ring the host at most this often between two flushes
  // (one per cell): a statement that writes millions of them must not cost
  // millions of host writes.
  static constexpr std::uint64_t kMaxRingsPerFrame = std::uint64_t{kRows} * kCols;

 private:
  // The console's own typed input writes to the screen directly and takes
  // pastes whole.
  friend struct ConsoleParts;

  Host& host_;
  Screen screen_;
  Keyboard keyboard_;
  std::uint64_t shown_ = ~std::uint64_t{0};
  std::uint64_t rung_ = 0;  // for written code 7s since the last flush
};

}  // namespace keltun
