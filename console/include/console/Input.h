#pragma once
// Typed answers: a prompt, a one-line editor, and "Redo from start" until the
// entry reads as the requested items.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "console/Console.h"
#include "console/Entry.h"

namespace keltun {

// Writes the prompt (and "? " when asked), edits one line until Enter and
// returns one value per item. Ctrl+C or Ctrl+Break writes "*Break*" and
// throws ProgramExit{0}.
std::vector<InputItem> inputValue(Console& con, std::string_view prompt, bool questionMark,
                                  std::span<const ItemKind> items);

std::int16_t inputInteger(Console& con, std::string_view prompt, bool questionMark);
std::pair<std::int16_t, std::int16_t> inputIntegerPair(Console& con, std::string_view prompt,
                                                       bool questionMark);
float inputReal(Console& con, std::string_view prompt, bool questionMark);
std::string inputText(Console& con, std::string_view prompt, bool questionMark);

}  // namespace keltun
