#pragma once
// The border suggestions that the full-screen and located builders show
// before asking for a border character.

#include "console/Console.h"

namespace keltun {

// On a screen the caller has cleared; leaves the cursor at row 19, column 1.
void BorderSuggestions(Console& con);

}  // namespace keltun
