#pragma once
// Character browsing: the two-page ASCII tour with its close-up, and the
// border suggestions that the first two builders show.

#include "console/Console.h"
#include "saving/CodeFile.h"
#include "shell/ErrorTrap.h"
#include "shell/Next.h"

namespace keltun {

Next AsciiTour(Console& con, CodeFile& file);
void CharacterZoom(Console& con, ErrorTrap& trap);
// Leaves the cursor at row 19, column 1.
void BorderSuggestions(Console& con);

}  // namespace keltun
