// Not built yet: returns to the main menu.
#include "saving/Menus.h"

namespace keltun {

Next RedoMenu(Console&) { return Next::MainMenu; }

}  // namespace keltun
