#pragma once
// The seam between the console and whatever shows the screen and supplies
// keys: a real terminal, or a scripted headless run for tests.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace keltun {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// The sixteen colours by their numbers. As a background, 8-15 show as the
// colour eight lower; a foreground of 16-31 blinks in the colour 16 lower.
enum class Color : std::uint8_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGrey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  BrightWhite,
};

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // bits 0-3 fg, 4-6 bg, 7 blink

  // The attribute byte for colour numbers as set: fg 0-31, bg 0-15.
  static constexpr std::uint8_t attribute(int fg, int bg) {
    return static_cast<std::uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4) | (fg >= 16 ? 0x80 : 0));
  }
  constexpr int foreground() const { return attr & 0x0F; }
  constexpr int background() const { return (attr >> 4) & 0x07; }
  constexpr bool blinks() const { return (attr & 0x80) != 0; }

  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { Underline, HalfBlock };

// Everything the display shows: the grid, the cursor and the border colour.
struct Frame {
  std::array<Cell, std::size_t{kRows} * kCols> cells{};
  int cursorRow = 1;  // 1-25
  int cursorCol = 1;  // 1-80
  bool cursorVisible = false;
  CursorShape cursorShape = CursorShape::Underline;
  std::uint8_t border = 0;

  static std::size_t index(int row, int col) {
    return static_cast<std::size_t>(row - 1) * kCols + static_cast<std::size_t>(col - 1);
  }
  Cell& at(int row, int col) { return cells[index(row, col)]; }
  const Cell& at(int row, int col) const { return cells[index(row, col)]; }
  friend bool operator==(const Frame&, const Frame&) = default;
};

// One key press as the PC keyboard would report it.
struct KeyEvent {
  enum class Kind : std::uint8_t {
    Char,      // code is the character code 1-255
    Extended,  // code is the scan code; the character code is 0
    Bare,      // a press with no code (a modifier alone): ends a pause only
    Paste,     // a paste, one unit however long: its characters are in Input::paste
  };
  Kind kind = Kind::Char;
  std::uint8_t code = 0;

  static constexpr KeyEvent ch(std::uint8_t c) { return {Kind::Char, c}; }
  static constexpr KeyEvent ext(std::uint8_t scan) { return {Kind::Extended, scan}; }
  static constexpr KeyEvent bare() { return {Kind::Bare, 0}; }
  static constexpr KeyEvent paste() { return {Kind::Paste, 0}; }
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// What a host hands over: one key press, or one paste whole, however long.
struct Input {
  KeyEvent key;       // a paste's is of kind Paste
  std::string paste;  // a paste's characters (cp437): line ends are Enter (13), no control code but Tab

  static Input pressed(KeyEvent k) { return {k, {}}; }
  static Input pasted(std::string text) { return {KeyEvent::paste(), std::move(text)}; }
  friend bool operator==(const Input&, const Input&) = default;
};

// Clock ticks: the PC timer's 18.2 per second.
using Ticks = std::int64_t;

// A real host's elapsed time as ticks. Exact in integers, 182 ticks every ten
// seconds, so a long run does not drift.
namespace clock {
inline constexpr std::int64_t kTicksPerTenSeconds = 182;
inline constexpr std::int64_t kNsPerTenSeconds = 10'000'000'000;

// The ticks that have passed after `ns` nanoseconds.
constexpr Ticks ticksAfterNs(std::int64_t ns) {
  return ns / kNsPerTenSeconds * kTicksPerTenSeconds +
         ns % kNsPerTenSeconds * kTicksPerTenSeconds / kNsPerTenSeconds;
}

// The first nanosecond at which ticksAfterNs reaches `t`.
constexpr std::int64_t nsAtTick(Ticks t) {
  return t / kTicksPerTenSeconds * kNsPerTenSeconds +
         (t % kTicksPerTenSeconds * kNsPerTenSeconds + kTicksPerTenSeconds - 1) / kTicksPerTenSeconds;
}

static_assert(ticksAfterNs(kNsPerTenSeconds) == 182 && ticksAfterNs(kNsPerTenSeconds - 1) == 181);
static_assert(ticksAfterNs(nsAtTick(55)) == 55 && ticksAfterNs(nsAtTick(55) - 1) == 54);
}  // namespace clock

class Host {
 public:
  virtual ~Host() = default;

  // Shows the frame. Called before every wait, so the display is current
  // whenever the program pauses for time or keys.
  virtual void present(const Frame& frame) = 0;
  virtual void bell() = 0;

  // The next key press or paste that has arrived, without waiting.
  virtual std::optional<Input> takeKey() = 0;

  virtual Ticks now() = 0;

  // Returns when a key has arrived or the deadline has passed. Without a
  // deadline it returns only once a key has arrived.
  virtual void wait(std::optional<Ticks> deadline) = 0;

  // The program spins on pollKey with nothing else to do; the host may wait
  // for input for as long as it likes.
  virtual void idle() { wait(std::nullopt); }

  // Whether keyboard input and screen output are redirected away from the
  // console. The error report asks for a key only when neither is.
  virtual bool inputRedirected() const { return false; }
  virtual bool outputRedirected() const { return false; }
  // Plain text for standard output when that is not the screen.
  virtual void writeOutput(std::string_view text) = 0;
};

}  // namespace keltun
