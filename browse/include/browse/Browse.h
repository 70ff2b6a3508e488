#pragma once
// Character browsing: the two-page ASCII tour with its close-up.

#include "console/Console.h"
#include "program/CodeFile.h"
#include "program/ErrorTrap.h"
#include "program/Next.h"

namespace keltun {

Next AsciiTour(Console& con, CodeFile& file);
void CharacterZoom(Console& con, ErrorTrap& trap);

}  // namespace keltun
