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
static_assert(kNames.size() == static_cast<std::size_t>(ScreenId::End) + 1);

}  // namespace

std::ostream& operator<<(std::ostream& out, const Next& next) {
  const auto at = static_cast<std::size_t>(next.screen);
  if (at >= kNames.size()) return out << "screen " << at;
  out << kNames[at];
  if (next.screen == ScreenId::RollYourOwnBox) out << ' ' << next.argument;
  if (next.screen == ScreenId::SpecialBox) out << ' ' << static_cast<char>(next.argument);
  return out;
}

}  // namespace keltun
