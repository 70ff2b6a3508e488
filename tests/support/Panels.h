/*
 * Holds the expected look of shared screens as UTF-8 tables with one glyph per cell. The two
 * panels are drawn through put onto an Image the test supplies, over whatever it already holds,
 * while the suggestions start from a blank one. The gallery is kept as 25 finished rows instead.
 * Widths count glyphs, not bytes, because a box glyph takes three bytes in UTF-8.
 */
#pragma once
// What several screens' tests expect to see: the save and redo panels and
// the border suggestions, as they look and where they go, and the special
// box gallery.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "support/ConsoleHarness.h"

namespace keltun::testing {

// clang-format off
inline constexpr std::array<std::string_view, 13> kSavePanel = {
    "                             ",
    " ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ",
    " ║ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ║ ",
    " ║                         ║ ",
    " ║   1 - SAVE BOX CHOICE   ║ ",
    " ║   2 - REDO BOX CHOICE   ║ ",
    " ║   3 - VORPA MAIN MENU   ║ ",
    " ║                         ║ ",
    " ║                         ║ ",
    " ║                         ║ ",
    " ╚═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╝ ",
    "   ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝   ",
    "                             ",
};
// There is no top edge here: the panel opens with side walls because it continues the save panel's
// box.
inline constexpr std::array<std::string_view, 11> kRedoPanel = {
    " ║                         ║ ",
    " ║   .... RETURN TO ....   ║ ",
    " ║   1 - FULL BOX          ║ ",
    " ║   2 - LOCATED BOX       ║ ",
    " ║   3 - SPECIAL BOX       ║ ",
    " ║   4 - ROLL YOUR OWN     ║ ",
    " ║                         ║ ",
    " ║                         ║ ",
    " ╚═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╗ ╔═╝ ",
    "   ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═╝   ",
    "                             ",
};
// clang-format on

// Line k of the panel on row firstRow + k.
inline void putPanel(Image& img, std::span<const std::string_view> utf8Lines, int firstRow) {
  int row = firstRow;
  // Every panel line is 29 glyphs wide, so starting at column 25 it fills columns 25 to 53, blank
  // margins included.
  for (auto line : utf8Lines) put(img, ++row, 25, cp(line));
}
inline void putSaveMenu(Image& img) { putPanel(img, kSavePanel, 3); }
// Eight rows below the save panel's start: its first line lands on the save panel's ninth and
// covers the last five of its 13 lines, bottom edge included, so the two form one box 19 rows
// tall.
inline void putRedoMenu(Image& img) { putPanel(img, kRedoPanel, 11); }

// The suggestions screen, as glyphs, on the rows that are not blank.
inline Image suggestions() {
  Image img = blankImage();
  put(img, 2, 24, "BORDER SELECTION SUGGESTIONS");
  const struct {
    int row;
    std::string_view text;
  } rows[] = {
      {4, "NUMBER 35  =  #######     NUMBER 36  = $$$$$$$     NUMBER 37  = %%%%%%%"},
      {6, "NUMBER 176 =  ░░░░░░░     NUMBER 177 = ▒▒▒▒▒▒▒     NUMBER 178 = ▓▓▓▓▓▓▓"},
      {8, "NUMBER 219 =  ███████     NUMBER 220 = ▄▄▄▄▄▄▄     NUMBER 221 = ▌▌▌▌▌▌▌"},
      {10, "NUMBER 228 =  ΣΣΣΣΣΣΣ     NUMBER 229 = σσσσσσσ     NUMBER 230 = µµµµµµµ"},
      {12, "NUMBER 233 =  ΘΘΘΘΘΘΘ     NUMBER 235 = δδδδδδδ     NUMBER 236 = ∞∞∞∞∞∞∞"},
      {14, "                      OTHER BORDER POSSIBILITIES"},
      {16, "NUMBER 15  = ☼☼☼☼☼☼☼     NUMBER  16  = ►►►►►►►     NUMBER  17  =  ◄◄◄◄◄◄◄"},
  };
  // Each text starts in column 1, so the spaces inside it set the columns of the samples; the
  // uneven gaps around the equals signs are part of the expected screen.
  for (const auto& r : rows) put(img, r.row, 1, cp(r.text));
  return img;
}

// The three trailing blanks belong to the prompt, which makes it 16 characters long.
inline constexpr std::string_view kPickPrompt = "PICK A NUMBER   ";

// An 80-column row holding the four samples at columns 6, 26, 46 and 65.
inline std::string samples(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
  // Each sample must be 12 glyphs wide: 5 + 12 + 8 + 12 + 8 + 12 + 7 + 12 + 4 makes 80. A narrower
  // box, such as F, brings its own blanks at the sides.
  return rep(5, " ") + std::string(a) + rep(8, " ") + std::string(b) + rep(8, " ") + std::string(c) +
         rep(7, " ") + std::string(d) + rep(4, " ");
}

// Must stay above kGallery, which copies it while being initialised.
inline const std::string kBlank = rep(80, " ");

// Rows 1-25 of the special box gallery as first drawn, as UTF-8.
inline const std::array<std::string, 25> kGallery = {
    kBlank,
    rep(23, " ") + "S P E C I A L  B O X  S E L E C T I O N" + rep(18, " "),
    kBlank,
    samples("╔══════════╗", "╓──────────╖", "╒══════════╕", "╞══════════╡"),
    samples("║          ║", "║          ║", "│          │", "│          │"),
    samples("║  BOX  A  ║", "║  BOX  B  ║", "│  BOX  C  │", "│  BOX  D  │"),
    samples("║          ║", "║          ║", "│          │", "│          │"),
    samples("╚══════════╝", "╙──────────╜", "╘══════════╛", "╞══════════╡"),
    kBlank,
    samples("┼┼┼┼┼┼┼┼┼┼┼┼", "═╦════════╦═", "╪╪╪╪╪╪╪╪╪╪╪╪", "╫╫╫╫╫╫╫╫╫╫╫╫"),
    samples("┼          ┼", " ║        ║ ", "│          │", "║          ║"),
    samples("┼  BOX  E  ┼", " ║ BOX  F ║ ", "│  BOX  G  │", "║  BOX  H  ║"),
    samples("┼          ┼", " ║        ║ ", "│          │", "║          ║"),
    samples("┼┼┼┼┼┼┼┼┼┼┼┼", "═╩════════╩═", "╪╪╪╪╪╪╪╪╪╪╪╪", "╫╫╫╫╫╫╫╫╫╫╫╫"),
    kBlank,
    samples("║║║║║║║║║║║║", "╠╣╠╣╠╣╠╣╠╣╠╣", " ╔════════╗ ", "╔╗        ╔╗"),
    samples("║          ║", "╠╣        ╠╣", "╔╝        ╚╗", "║╚════════╝║"),
    samples("║  BOX  I  ║", "╠╣ BOX  J ╠╣", "║  BOX  K  ║", "║  BOX  L  ║"),
    samples("║          ║", "╠╣        ╠╣", "╚╗        ╔╝", "║╔════════╗║"),
    samples("║║║║║║║║║║║║", "╠╣╠╣╠╣╠╣╠╣╠╣", " ╚════════╝ ", "╚╝        ╚╝"),
    kBlank,
    kBlank,
    rep(9, " ") + "CHOOSE A BOX BY TYPING ITS LETTER OR 'Q' FOR VORPA MAIN MENU" + rep(11, " "),
    kBlank,
    kBlank,
};

}  // namespace keltun::testing
