// Not built yet: returns to the main menu.
#include "shell/Shell.h"

namespace keltun {

Next ExitScreen(Console&) { return Next::End; }

}  // namespace keltun
