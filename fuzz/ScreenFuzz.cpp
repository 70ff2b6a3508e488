// Screen operations and write statements in any order with any arguments. The only failure the
// console may report is "Illegal function call" (and "Type mismatch" from a
// formatted field given the wrong kind of value); afterwards the cursor and
// colours are always in range.

#include <algorithm>
#include <string>

#include "ByteReader.h"
#include "Check.h"
#include "Targets.h"
#include "console/Console.h"
#include "console/Error.h"

namespace keltun::fuzz {

namespace {

void checkState(Screen& s) {
  KELTUN_FUZZ_CHECK(s.row() >= 1 && s.row() <= kRows, "cursor row 1-25");
  KELTUN_FUZZ_CHECK(s.column() >= 1 && s.column() <= kCols + 1, "cursor column 1-81");
  KELTUN_FUZZ_CHECK((s.column() == kCols + 1) == s.wrapPending(), "column 81 is the pending wrap");
  KELTUN_FUZZ_CHECK(s.frame().cursorRow == s.row(), "shown cursor row");
  KELTUN_FUZZ_CHECK(s.frame().cursorCol == std::min(s.column(), kCols), "shown cursor column");
  KELTUN_FUZZ_CHECK(s.foreground() >= 0 && s.foreground() <= 31, "foreground 0-31");
  KELTUN_FUZZ_CHECK(s.background() >= 0 && s.background() <= 15, "background 0-15");
  KELTUN_FUZZ_CHECK(s.border() >= 0 && s.border() <= 15, "border 0-15");
}

// The program's integers are 16-bit.
int int16(int v) { return static_cast<std::int16_t>(v & 0xFFFF); }

}  // namespace

int screen(const std::uint8_t* data, std::size_t size) {
  Screen s;
  ByteReader in(data, size);
  while (!in.done()) {
    const int fg = s.foreground(), bg = s.background(), border = s.border();
    const std::uint8_t op = in.byte() % 13;
    bool colorFailed = false;
    try {
      switch (op) {
        case 0: s.put(in.byte()); break;
        case 1: s.writeItem(in.bytes(300)); break;
        case 2: s.writeRaw(in.bytes(300)); break;
        case 3: {
          const auto row = in.maybe();
          const auto col = in.maybe();
          s.locate(row, col, in.maybe());
          break;
        }
        case 4: {
          colorFailed = true;
          const int f = in.value();
          const int b = in.value();
          s.setColor(f, b, in.maybe());
          colorFailed = false;
          break;
        }
        case 5: s.tabTo(in.value()); break;
        case 6: s.skipSpaces(in.value()); break;
        case 7: s.clear(); break;
        case 8: s.lineBreak(); break;
        case 9: {
          const int n = int16(in.value());
          Statement(s) << "*" << repeatChar(n, in.value()) << spaces(n) << lineEnd;
          break;
        }
        case 10: Statement(s) << charOf(in.value()) << TabTo{in.value()} << SkipSpaces{in.value()}; break;
        case 11: {
          const std::string format(in.bytes(40));
          if (in.byte() & 1)
            formatUsing(s, format, in.real(), in.byte() & 1);
          else
            formatUsing(s, format, std::string(in.bytes(10)), in.byte() & 1);
          break;
        }
        case 12: Statement(s) << int16(in.value()) << in.single(); break;
      }
    } catch (const BasicError& e) {
      // A NaN or an infinity has no digits: Overflow, from a number write only.
      KELTUN_FUZZ_CHECK(e.code() == err::IllegalFunctionCall || (op == 11 && e.code() == err::TypeMismatch) ||
                            ((op == 11 || op == 12) && e.code() == err::Overflow),
                        "only Illegal function call");
      if (colorFailed)
        KELTUN_FUZZ_CHECK(s.foreground() == fg && s.background() == bg && s.border() == border,
                          "a refused setColor changes nothing");
    }
    checkState(s);
  }
  s.settle();  // as the console does before it shows the screen
  return 0;
}

}  // namespace keltun::fuzz
