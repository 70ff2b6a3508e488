/*
 * Prints a ScreenId or a Next as text, taking the name and the kind of argument from one table
 * indexed by the id.
 */
#include "program/Next.h"

#include <array>
#include <ostream>
#include <string_view>

namespace keltun {

namespace {

struct Entry {
  std::string_view name;
  ScreenArgument argument;
};

#define KELTUN_SCREEN_ENTRY(id, argument) Entry{#id, ScreenArgument::argument},
constexpr std::array kScreens = {KELTUN_SCREENS(KELTUN_SCREEN_ENTRY) Entry{"End", ScreenArgument::None}};
#undef KELTUN_SCREEN_ENTRY
// Ten screens make End 10 and the table 11 long; an enumerator put before End outside the list
// would break the match.
static_assert(kScreens.size() == static_cast<std::size_t>(ScreenId::End) + 1);

// None for End and for a value no screen has.
ScreenArgument argumentOf(ScreenId id) {
  const auto at = static_cast<std::size_t>(id);
  return at < kScreens.size() ? kScreens[at].argument : ScreenArgument::None;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, ScreenId id) {
  const auto at = static_cast<std::size_t>(id);
  // A value past End has no entry and prints as its number: 11 gives "screen 11".
  if (at >= kScreens.size()) return out << "screen " << at;
  return out << kScreens[at].name;
}

std::ostream& operator<<(std::ostream& out, const Next& next) {
  out << next.screen;
  switch (argumentOf(next.screen)) {
    // Made from the id alone, it prints "RollYourOwnBox 0".
    case ScreenArgument::Length: return out << ' ' << next.length();
    case ScreenArgument::Letter: return out << ' ' << next.letter();
    case ScreenArgument::None: return out;
  }
  return out;
}

}  // namespace keltun
