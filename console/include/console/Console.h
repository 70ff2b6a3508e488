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

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "console/Keyboard.h"
#include "console/Screen.h"
#include "host/Host.h"

namespace keltun {

// String functions (they fail with code 5 on a bad argument).
std::string repeatChar(int n, int c);  // n copies of c MOD 256
std::string spaces(int n);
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

class Console {
 public:
  explicit Console(Host& host);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Host& host() { return host_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }

  void clearScreen() { screen_.clear(); }
  void locate(std::optional<int> row, std::optional<int> col = std::nullopt,
              std::optional<int> cursorVisible = std::nullopt) {
    screen_.locate(row, col, cursorVisible);
  }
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
  void writeLine(std::string_view text = {}) { print() << text << lineEnd; }

  // Writes `format` with the value in its one field, then a line break when
  // `endLine` is set.
  void formatUsing(std::string_view format, const FieldValue& value, bool endLine);

  std::string pollKey() { return keyboard_.pollKey(); }
  std::string waitKey() { return keyboard_.waitKey(); }
  void pause(int seconds) { keyboard_.pause(seconds); }

  void bell();
  // Sends the screen to the host if it changed since the last time.
  void flush();

 private:
  Host& host_;
  Screen screen_;
  Keyboard keyboard_;
  std::uint64_t shown_ = ~std::uint64_t{0};
};

}  // namespace keltun
