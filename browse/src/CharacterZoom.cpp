// Not built yet: returns to the main menu.
#include "browse/Browse.h"

namespace keltun {

void CharacterZoom(Console&, ErrorTrap&) {}

}  // namespace keltun
