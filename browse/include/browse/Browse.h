#pragma once
// Character browsing: the two-page ASCII tour, with its close-up inside it.

#include "console/Console.h"
#include "program/CodeFile.h"
#include "program/Next.h"

namespace keltun {

Next AsciiTour(Console& con, CodeFile& file);

}  // namespace keltun
