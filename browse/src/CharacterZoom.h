#pragma once
// The tour's close-up: drawn over the tour's grid, and back to the tour.

#include "console/Console.h"
#include "program/ErrorTrap.h"

namespace keltun {

// Asks for a code and draws its character large; each step is a unit of
// work of the tour's trap.
void CharacterZoom(Console& con, ErrorTrap& trap);

}  // namespace keltun
