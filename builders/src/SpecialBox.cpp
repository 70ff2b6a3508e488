// The procedure every special box shares: clear, draw the design in the
// colours the gallery left, offer the save menu and, on save, write the
// design's lines after "CLS".

#include "SpecialDesigns.h"
#include "builders/Builders.h"
#include "program/ErrorTrap.h"
#include "saving/Menus.h"

namespace keltun {

Next SpecialBox(Console& con, CodeFile& file, char letter) {
  const special::Design* d = special::design(letter);
  if (!d) return Next::MainMenu;

  con.clearScreen();
  special::draw(con, *d);

  if (auto next = SaveMenu(con, file)) return *next;
  ErrorTrap trap(file);
  for (const special::SavedLine& l : d->lines) trap.unit([&] { file.writeLine(l.bytes()); });
  file.close();
  return Next::MainMenu;
}

}  // namespace keltun
