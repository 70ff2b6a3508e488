#pragma once
// What the lettered menus (the main menu and the gallery) share: reading a
// key as an upper-case letter, and the message for a key they do not take.

#include <string>

#include "console/Console.h"

namespace keltun {

// The key's first character code, with a-z as A-Z.
int upperCode(const std::string& key);

// Blanks `blankWidth` columns of `row` from column 23, shows the wrong-key
// message there in bright white and leaves light grey on black after a
// two-second pause.
void wrongKey(Console& con, int row, int blankWidth);

}  // namespace keltun
