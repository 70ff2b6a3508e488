// The way out: a farewell notice framed in ☼ for 15 seconds, then one closing
// line for 2 seconds, left on the screen as the program ends.

#include <array>
#include <string_view>

#include "shell/Shell.h"

namespace keltun {

namespace {

constexpr int kSun = 15;  // ☼

constexpr std::array<std::string_view, 15> kNotice = {
    "  Thanks for using KELTUN",
    "                                   ",
    "If you find KELTUN useful, please",
    "send a payment by cheque or money",
    "order to:",
    "      PINE AND FLINT SOFTWARE",
    "      DEPT. KELTUN",
    "      12 IMAGINARY LANE",
    "      NOWHERE FALLS  XX 00000",
    "                                   ",
    "With your payment, please tell us",
    "whether you want 5.25-inch or",
    "3.5-inch disks. Every update of",
    "KELTUN is then sent to you free",
    "of charge.",
};

constexpr std::string_view kClosing = "KELTUN HAS RETURNED CONTROL OF YOUR COMPUTER TO YOU";

}  // namespace

// The frame spans rows 2 to 22 and columns 20 to 59: 40 suns at top and bottom, and between them
// 38 spaces with a sun on each side. Text starts at column 23, so the notice's longest line, 35
// characters, ends at column 57, short of the right side.
Next ExitScreen(Console& con) {
  con.clearScreen();
  con.locate(2, 20);
  con.writeLine(repeatChar(40, kSun));
  for (int r = 3; r <= 21; ++r) {
    con.locate(r, 20);
    con.print() << charOf(kSun) << spaces(38) << charOf(kSun) << lineEnd;
  }
  con.locate(22, 20);
  con.writeLine(repeatChar(40, kSun));
  for (int k = 1; k <= 15; ++k) {
    // Line k goes on row k + 4, so the 15 lines fill rows 5 to 19 of the frame's inner rows 3 to
    // 21.
    con.locate(k + 4, 23);
    con.setColor(Color::BrightWhite, Color::Black);
    con.writeLine(kNotice[k - 1]);
    con.setColor(Color::LightGrey, Color::Black);
  }
  con.pause(15);

  con.clearScreen();
  con.locate(10, 15);
  // Printed in light grey, the colour the loop set last.
  con.writeLine(kClosing);
  con.pause(2);
  return ScreenId::End;
}

}  // namespace keltun
