// Not built yet: returns to the main menu.
#include "browse/Browse.h"

namespace keltun {

Next AsciiTour(Console&, CodeFile&) { return Next::MainMenu; }

}  // namespace keltun
