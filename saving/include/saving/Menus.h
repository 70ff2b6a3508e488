#pragma once
// The save menu shown over every drawn box, and the redo menu below it.

#include <optional>

#include "console/Console.h"
#include "program/CodeFile.h"
#include "program/Next.h"

namespace keltun {

// Returns nothing when the user chose to save: the file is then open with
// "CLS" written and the builder goes on. Otherwise the screen to run next.
std::optional<Next> SaveMenu(Console& con, CodeFile& file);
Next RedoMenu(Console& con);

}  // namespace keltun
