// Not built yet: returns to the main menu.
#include "builders/Builders.h"

namespace keltun {

Next SpecialBox(Console&, CodeFile&, char) { return Next::MainMenu; }

}  // namespace keltun
