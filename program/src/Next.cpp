/*
 * Prints screen ids and Next values as text, finding each name by the id's numeric value, so the
 * table must follow the enum's order.
 */
#include "program/Next.h"

#include <array>
#include <ostream>
#include <string_view>

namespace keltun {

namespace {

constexpr std::array<std::string_view, 11> kNames = {
    "MainMenu",
    "AsciiTour",
    "FullScreenBox",
    "LocatedBox",
    "SpecialBoxGallery",
    "RollYourOwnMenu",
    "RollYourOwnBox",
    "SpecialBox",
    "RedoMenu",
    "ExitScreen",
    "End",
};
// Ties the table's size to the last id; the order is not checked.
static_assert(kNames.size() == static_cast<std::size_t>(ScreenId::End) + 1);

}  // namespace

std::ostream& operator<<(std::ostream& out, ScreenId id) {
  const auto at = static_cast<std::size_t>(id);
  // A value cast from outside the enum, such as 11, prints as "screen 11" instead of reading past
  // the table.
  if (at >= kNames.size()) return out << "screen " << at;
  return out << kNames[at];
}

std::ostream& operator<<(std::ostream& out, const Next& next) {
  out << next.screen;
  if (std::holds_alternative<int>(next.argument)) out << ' ' << std::get<int>(next.argument);
  if (std::holds_alternative<char>(next.argument)) out << ' ' << std::get<char>(next.argument);
  return out;
}

}  // namespace keltun
