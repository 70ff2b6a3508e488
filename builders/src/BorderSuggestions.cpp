// The border suggestions: twenty-one good border characters with their
// codes, shown before the first two builders ask for one. Drawn in the
// caller's colours; the cursor is left at row 19, column 1 for its prompt.

#include "builders/BorderSuggestions.h"

#include <array>

namespace keltun {

namespace {

constexpr std::string_view kTitle = "BORDER SELECTION SUGGESTIONS";
constexpr int kTitleIndent = 23;

// Rows 4 to 14; the blank rows are written as 80 spaces.
constexpr std::string_view kBlankRow =
    "                                                                                ";
constexpr std::array<std::string_view, 11> kLines = {
    "NUMBER 35  =  #######     NUMBER 36  = $$$$$$$     NUMBER 37  = %%%%%%%",
    kBlankRow,
    "NUMBER 176 =  ░░░░░░░     NUMBER 177 = ▒▒▒▒▒▒▒     NUMBER 178 = ▓▓▓▓▓▓▓"_cp,
    kBlankRow,
    "NUMBER 219 =  ███████     NUMBER 220 = ▄▄▄▄▄▄▄     NUMBER 221 = ▌▌▌▌▌▌▌"_cp,
    kBlankRow,
    "NUMBER 228 =  ΣΣΣΣΣΣΣ     NUMBER 229 = σσσσσσσ     NUMBER 230 = µµµµµµµ"_cp,
    kBlankRow,
    "NUMBER 233 =  ΘΘΘΘΘΘΘ     NUMBER 235 = δδδδδδδ     NUMBER 236 = ∞∞∞∞∞∞∞"_cp,
    kBlankRow,
    "                      OTHER BORDER POSSIBILITIES",
};
constexpr int kFirstRow = 4;
static_assert(kBlankRow.size() == 80);
static_assert(kLines[0].size() == 71 && kLines[2].size() == 71 && kLines[4].size() == 71 &&
              kLines[6].size() == 71 && kLines[8].size() == 71 && kLines[10].size() == 48);

// Row 16 is written in parts, as runs of the codes 15, 16 and 17, which
// show as ☼, ► and ◄ when written.
constexpr std::string_view kSun = "NUMBER 15  = ";
constexpr std::string_view kRight = "NUMBER  16  = ";
constexpr std::string_view kLeft = "NUMBER  17  =  ";
constexpr int kRun = 7, kGap = 5;

}  // namespace

void BorderSuggestions(Console& con) {
  con.writeLine();
  con.writeText(spaces(kTitleIndent));
  con.writeLine(kTitle);
  con.writeLine();
  for (std::size_t k = 0; k < kLines.size(); ++k) {
    con.locate(kFirstRow + static_cast<int>(k), 1);
    con.writeLine(kLines[k]);
  }
  con.writeLine();
  con.print() << kSun << repeatChar(kRun, 15) << spaces(kGap) << kRight << repeatChar(kRun, 16)
              << spaces(kGap) << kLeft << repeatChar(kRun, 17) << lineEnd;
  con.writeLine();
  con.writeLine();
}

}  // namespace keltun
