#pragma once
// The save menu shown over every drawn box, and the redo menu below it.

#include "console/Console.h"
#include "program/Next.h"

namespace keltun {

enum class SaveChoice {
  Save,  // after "... SAVING BOX" and its pause; the builder saves
  Redo,  // at once
  Back,  // to the main menu, after "... BACK TO VORPA MENU" and its pause
};

SaveChoice SaveMenu(Console& con);
Next RedoMenu(Console& con);

}  // namespace keltun
