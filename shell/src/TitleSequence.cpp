// Not built yet: returns to the main menu.
#include "shell/Shell.h"

namespace keltun {

void TitleSequence(Console&) {}

}  // namespace keltun
