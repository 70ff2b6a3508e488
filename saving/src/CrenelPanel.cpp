#include "saving/CrenelPanel.h"

namespace keltun {

void drawCrenelPanel(Console& con, CrenelPanel lines, int firstRow) {
  int row = firstRow;
  for (std::string_view line : lines) {
    con.locate(++row, crenel::kColumn);
    con.setColor(0, 14, 0);
    con.writeLine(line);
    con.setColor(14, 0);
  }
}

}  // namespace keltun
