// Not built yet: returns to the main menu.
#include "saving/Menus.h"

namespace keltun {

std::optional<Next> SaveMenu(Console&, CodeFile&) { return Next::MainMenu; }

}  // namespace keltun
