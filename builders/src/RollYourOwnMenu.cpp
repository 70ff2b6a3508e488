// Not built yet: returns to the main menu.
#include "builders/Builders.h"

namespace keltun {

Next RollYourOwnMenu(Console&) { return Next::MainMenu; }

}  // namespace keltun
