// Every special box: the design drawn in the colours the gallery left, and
// its lines saved after "CLS".

#include "BuilderFlow.h"
#include "builders/Answers.h"
#include "builders/Builders.h"
#include "builders/SpecialDesigns.h"

namespace keltun {

namespace {

void draw(Console& con, ErrorTrap&, const SpecialAnswers& a) {
  special::draw(con, *special::design(a.letter));
}

}  // namespace

std::vector<std::string> savedLines(const SpecialAnswers& a) {
  std::vector<std::string> lines;
  if (const special::Design* d = special::design(a.letter))
    for (const special::SavedLine& l : d->lines) lines.push_back(l.bytes());
  return lines;
}

Next SpecialBox(Console& con, CodeFile& file, char letter) {
  if (!special::design(letter)) return ScreenId::MainMenu;
  return runBuilder<SpecialAnswers>(con, file, {.draw = draw, .savedLines = savedLines}, {letter});
}

}  // namespace keltun
