#include "BrowserHost.h"

#include <emscripten.h>

#include <algorithm>

#include "host/FrameText.h"

namespace keltun {

namespace {

// clang-format off
EM_JS(void, keltun_present, (const void* cells, int size, int row, int col, int visible, int shape, int border,
                             const char* text, int textLength), {
  Module.keltunPage.present(HEAPU8.subarray(cells, cells + size), row, col, visible, shape, border,
                            UTF8ToString(text, textLength));
});
EM_JS(void, keltun_bell, (), { Module.keltunPage.bell(); });
EM_JS(int, keltun_take_input, (char* buffer, int capacity), {
  return Module.keltunPage.takeInput(HEAPU8.subarray(buffer, buffer + capacity));
});
// Resolves when input arrives or after `ms` (never when negative).
EM_ASYNC_JS(void, keltun_wait, (double ms), { await Module.keltunPage.waitInput(ms); });
EM_JS(void, keltun_output, (const char* text, int length), {
  Module.keltunPage.output(UTF8ToString(text, length));
});
// clang-format on

}  // namespace

BrowserHost::BrowserHost() : start_(emscripten_get_now()) {}

double BrowserHost::millis() const { return emscripten_get_now() - start_; }

void BrowserHost::present(const Frame& frame) {
  static_assert(sizeof(Cell) == 2, "the page reads the cells as character and attribute bytes");
  text_ = frameText(frame);
  text_.pop_back();  // no line end after the last row
  keltun_present(frame.cells.data(), static_cast<int>(sizeof frame.cells), frame.cursorRow,
                 std::min(frame.cursorCol, kCols), frame.cursorVisible ? 1 : 0,
                 static_cast<int>(frame.cursorShape), frame.border, text_.data(),
                 static_cast<int>(text_.size()));
}

void BrowserHost::bell() { keltun_bell(); }

void BrowserHost::drainInput() {
  char buffer[4096];
  for (;;) {
    const int n = keltun_take_input(buffer, sizeof buffer);
    if (n <= 0) break;
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)),
                  static_cast<KeyDecoder::Millis>(millis()));
  }
  decoder_.expire(static_cast<KeyDecoder::Millis>(millis()));
}

std::optional<Input> BrowserHost::takeKey() {
  drainInput();
  return decoder_.nextKey();
}

std::int64_t BrowserHost::nanos() const { return static_cast<std::int64_t>(millis() * 1e6); }

Ticks BrowserHost::now() { return clock::ticksAfterNs(nanos()); }

void BrowserHost::wait(std::optional<Ticks> deadline) {
  const bool timed = deadline.has_value();
  const std::int64_t until = timed ? clock::nsAtTick(*deadline) : 0;
  for (;;) {
    drainInput();
    if (decoder_.hasKey()) return;
    // On the scale of now(): returning here means now() has reached the deadline.
    const std::int64_t t = nanos();
    if (timed && t >= until) return;
    const auto ms =
        decoder_.blockFor(static_cast<double>(t) / 1e6,
                          timed ? std::optional<double>(static_cast<double>(until - t) / 1e6) : std::nullopt);
    keltun_wait(ms ? *ms : -1);
  }
}

#ifdef KELTUN_TEST_HOOKS
// For the browser tests: what terminal bytes decode to, as kind and code
// pairs written over the bytes, so a test can check the page's key table
// against the PC codes end to end. A paste is written as its characters.
// Returns the number of pairs.
extern "C" EMSCRIPTEN_KEEPALIVE int keltun_decode_keys(std::uint8_t* buffer, int length, int capacity) {
  KeyDecoder decoder;
  decoder.feed(std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length)), 0);
  decoder.expire(KeyDecoder::kEscTimeout);
  int n = 0;
  const auto put = [&](KeyEvent k) {
    if (2 * n + 1 >= capacity) return false;
    buffer[2 * n] = static_cast<std::uint8_t>(k.kind);
    buffer[2 * n + 1] = k.code;
    ++n;
    return true;
  };
  while (auto in = decoder.nextKey()) {
    if (in->key.kind != KeyEvent::Kind::Paste) {
      if (!put(in->key)) break;
      continue;
    }
    for (const char c : in->paste)
      if (!put(KeyEvent::ch(static_cast<std::uint8_t>(c)))) return n;
  }
  return n;
}
#endif

void BrowserHost::writeOutput(std::string_view text) {
  keltun_output(text.data(), static_cast<int>(text.size()));
}

}  // namespace keltun
