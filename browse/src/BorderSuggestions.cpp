// Not built yet: returns to the main menu.
#include "browse/Browse.h"

namespace keltun {

void BorderSuggestions(Console&) {}

}  // namespace keltun
