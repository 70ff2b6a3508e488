#pragma once
// The box builders: each draws its box, shows the save menu and, on save,
// writes the statements that redraw it.

#include "console/Console.h"
#include "program/CodeFile.h"
#include "program/Next.h"

namespace keltun {

Next FullScreenBox(Console& con, CodeFile& file);
Next LocatedBox(Console& con, CodeFile& file);
Next RollYourOwnMenu(Console& con);
Next RollYourOwnBox(Console& con, CodeFile& file, int size);  // size 2, 4, 8 or 10
Next SpecialBoxGallery(Console& con);
Next SpecialBox(Console& con, CodeFile& file, char letter);  // 'A' to 'L'

}  // namespace keltun
