// Not built yet: returns to the main menu.
#include "builders/Builders.h"

namespace keltun {

Next RollYourOwnBox(Console&, CodeFile&, int) { return Next::MainMenu; }

}  // namespace keltun
