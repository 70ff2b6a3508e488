// Not built yet: returns to the main menu.
#include "shell/Shell.h"

namespace keltun {

Next MainMenu(Console&) { return Next::ExitScreen; }

}  // namespace keltun
