/*
 * Routes output statements to the screen model and ties that model to the host. Text, numbers and
 * runs only change the screen; the host gets the result at the next flush, which the keyboard also
 * triggers through its callback before it waits.
 */
#include "console/Console.h"

#include "console/Error.h"
#include "console/NumberText.h"

namespace keltun {

CharRun repeatChar(int n, int c) {
  if (n < 0) throw BasicError(err::IllegalFunctionCall);
  // Only the low byte of c counts, so 256 gives code 0 and -1 gives 255; charOf refuses both.
  return CharRun(static_cast<std::size_t>(n), static_cast<std::uint8_t>(c & 0xFF));
}

CharRun spaces(int n) {
  if (n < 0) throw BasicError(err::IllegalFunctionCall);
  return CharRun(static_cast<std::size_t>(n), ' ');
}

std::string charOf(int c) {
  if (c < 0 || c > 255) throw BasicError(err::IllegalFunctionCall);
  return std::string(1, static_cast<char>(c));
}

Statement& Statement::operator<<(std::string_view text) {
  screen_.writeItem(text);
  return *this;
}

Statement& Statement::operator<<(const CharRun& run) {
  screen_.writeItem(run.code(), run.size());
  return *this;
}

Statement& Statement::operator<<(int integer) {
  screen_.writeItem(numberText(integer));
  return *this;
}

Statement& Statement::operator<<(float real) {
  screen_.writeItem(numberText(real));
  return *this;
}

Statement& Statement::operator<<(TabTo t) {
  screen_.tabTo(t.column);
  return *this;
}

Statement& Statement::operator<<(SkipSpaces s) {
  screen_.skipSpaces(s.count);
  return *this;
}

void Statement::operator<<(LineEnd) { screen_.lineBreak(); }

Console::Console(Host& host)
    : host_(host),
      screen_([this](std::uint64_t count) {
        for (; count > 0 && rung_ < kMaxRingsPerFrame; --count, ++rung_) host_.bell();
      }),
      keyboard_(host, [this] { flush(); }) {}

// The flush shows earlier output before the sound; this ring is not counted in rung_.
void Console::bell() {
  flush();
  host_.bell();
}

void Console::flush() {
  if (screen_.version() != shown_) {
    shown_ = screen_.version();
    host_.present(screen_.frame());
  }
  // Restarts the ring allowance even when no frame was sent.
  rung_ = 0;
}

}  // namespace keltun
