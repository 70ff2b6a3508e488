// Every special box: the design drawn in the colours the gallery left, and
// its lines saved after "CLS".

#include "BuilderFlow.h"
#include "SpecialDesigns.h"
#include "builders/Builders.h"

namespace keltun {

Next SpecialBox(Console& con, CodeFile& file, char letter) {
  const special::Design* d = special::design(letter);
  if (!d) return Next::MainMenu;
  return runBuilder(con, file,
                    {.draw = [&](ErrorTrap&) { special::draw(con, *d); },
                     .saved =
                         [&] {
                           std::vector<std::string> lines;
                           for (const special::SavedLine& l : d->lines) lines.push_back(l.bytes());
                           return lines;
                         }});
}

}  // namespace keltun
