// The redo menu: extends the save menu's panel downwards with a list of the
// four builders to start again.

#include <array>
#include <string>

#include "CrenelPanel.h"
#include "saving/Menus.h"

namespace keltun {

namespace {

// Rows 12 to 22, over the save menu's lower rows.
constexpr std::array<std::string_view, 11> kPanel = {
    crenel::kFramed,
    " ║   .... RETURN TO ....   ║ "_cp,
    " ║   1 - FULL BOX          ║ "_cp,
    " ║   2 - LOCATED BOX       ║ "_cp,
    " ║   3 - SPECIAL BOX       ║ "_cp,
    " ║   4 - ROLL YOUR OWN     ║ "_cp,
    crenel::kFramed,
    crenel::kFramed,
    crenel::kBottomMerlons,
    crenel::kBottomEdge,
    crenel::kBlank,
};
constexpr int kFirstRow = 11;

struct Choice {
  std::string_view typed;
  Next next;
};
constexpr std::array<Choice, 4> kChoices = {{
    {"1", ScreenId::FullScreenBox},
    {"2", ScreenId::LocatedBox},
    {"3", ScreenId::SpecialBoxGallery},
    {"4", ScreenId::RollYourOwnMenu},
}};

constexpr int kPromptRow = 18;

}  // namespace

Next RedoMenu(Console& con) {
  drawCrenelPanel(con, kPanel, kFirstRow);
  for (;;) {
    const std::string choice = pickANumber(con, kPromptRow);

    for (const Choice& c : kChoices)
      if (choice == c.typed) return c.next;

    wrongNumber(con, kPromptRow);
  }
}

}  // namespace keltun
