// Runs of one character written whole against the same characters written
// one by one: after every step the two screens, cursors and bell counts must
// agree. Between the runs the cursor, colours and screen are moved about.

#include <cstdint>
#include <string>

#include "ByteReader.h"
#include "Check.h"
#include "Targets.h"
#include "console/Console.h"
#include "console/Error.h"

namespace keltun::fuzz {

namespace {

struct Side {
  Screen screen;
  std::uint64_t bells = 0;
  Side() : screen([this](std::uint64_t n) { bells += n; }) {}
};

void expectSame(Side& ref, Side& run) {
  KELTUN_FUZZ_CHECK(ref.screen.frame() == run.screen.frame(), "cells, attributes and shown cursor");
  KELTUN_FUZZ_CHECK(ref.screen.row() == run.screen.row(), "cursor row");
  KELTUN_FUZZ_CHECK(ref.screen.column() == run.screen.column(), "cursor column and pending wrap");
  KELTUN_FUZZ_CHECK(ref.bells == run.bells, "bells");
}

// The same operation on both screens; a refused one on both or neither.
template <typename F>
void both(Side& ref, Side& run, F&& op) {
  bool refused = false;
  try {
    op(ref.screen);
  } catch (const BasicError&) {
    refused = true;
  }
  try {
    op(run.screen);
    KELTUN_FUZZ_CHECK(!refused, "refused on one side only");
  } catch (const BasicError&) {
    KELTUN_FUZZ_CHECK(refused, "refused on one side only");
  }
}

// Up to 5,000, mostly short or near a multiple of a row.
std::size_t length(ByteReader& in) {
  const std::size_t n = (std::size_t{in.byte()} << 8 | in.byte()) % 5001;
  switch (in.byte() % 4) {
    case 0: return n % 100;
    case 1: return n / 80 * 80 + in.byte() % 3;
    default: return n;
  }
}

}  // namespace

int runs(const std::uint8_t* data, std::size_t size) {
  Side ref, run;
  ByteReader in(data, size);
  while (!in.done()) {
    switch (in.byte() % 8) {
      case 0: {  // a run, as a whole or put by put
        const std::uint8_t c = in.byte();
        const std::size_t n = length(in);
        for (std::size_t i = 0; i < n; ++i) ref.screen.put(c);
        run.screen.putRun(c, n);
        break;
      }
      case 1: {  // a repeatChar item of a statement, codes above 255 included
        const int code = in.value();
        const std::size_t n = length(in);
        Screen& s = ref.screen;
        const std::size_t free = s.wrapPending() ? 0 : static_cast<std::size_t>(81 - s.column());
        if ((n > free || n >= 256) && s.column() != 1) s.lineBreak();
        for (std::size_t i = 0; i < n; ++i) s.put(static_cast<std::uint8_t>(code & 0xFF));
        Statement(run.screen) << repeatChar(static_cast<int>(n), code);
        break;
      }
      case 2: {  // a text of several runs
        const std::string_view bytes = in.bytes(300);
        for (char c : bytes) ref.screen.put(static_cast<std::uint8_t>(c));
        run.screen.writeRaw(bytes);
        break;
      }
      case 3: {
        const auto row = in.maybe();
        const auto col = in.maybe();
        both(ref, run, [&](Screen& s) { s.locate(row, col); });
        break;
      }
      case 4: {
        const int fg = in.byte() % 32, bg = in.byte() % 16;
        both(ref, run, [&](Screen& s) { s.setColor(fg, bg); });
        break;
      }
      case 5: {  // a glyph, so that a wrap may be pending
        const std::uint8_t c = in.byte();
        both(ref, run, [&](Screen& s) { s.put(c); });
        break;
      }
      case 6: {
        const int n = in.value();
        both(ref, run, [&](Screen& s) { s.tabTo(n); });
        break;
      }
      case 7: {
        const int n = in.value();
        both(ref, run, [&](Screen& s) { s.skipSpaces(n); });
        break;
      }
    }
    expectSame(ref, run);
  }
  return 0;
}

}  // namespace keltun::fuzz
