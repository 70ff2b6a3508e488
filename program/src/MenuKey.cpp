/*
 * Folds a menu's key to one upper-case letter code and shows a timed notice for a key the menu
 * rejects.
 */
#include "program/MenuKey.h"

#include <string_view>

namespace keltun {

namespace {
constexpr std::string_view kWrongKey = "  WRONG KEY PRESSED -- TRY AGAIN  ";
constexpr int kColumn = 23;
constexpr int kSeconds = 2;
}  // namespace

int upperCode(const std::string& key) {
  // An empty key reads the string's closing NUL and gives 0; the cast keeps codes above 127
  // positive.
  const auto c = static_cast<unsigned char>(key[0]);
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

void wrongKey(Console& con, int row, int blankWidth) {
  con.locate(row, kColumn);
  con.writeLine(spaces(blankWidth));
  con.locate(row, kColumn);
  con.setColor(Color::BrightWhite, Color::Black);
  con.writeLine(kWrongKey);
  con.setColor(Color::LightGrey, Color::Black);
  con.pause(kSeconds);
}

}  // namespace keltun
