// Not built yet: returns to the main menu.
#include "builders/Builders.h"

namespace keltun {

Next FullScreenBox(Console&, CodeFile&) { return Next::MainMenu; }

}  // namespace keltun
