#pragma once
// Each screen returns the screen to run next; one loop runs them, so the
// stack never grows with navigation.

#include <cstdint>
#include <iosfwd>
#include <variant>

namespace keltun {

enum class ScreenId : std::uint8_t {
  MainMenu,
  AsciiTour,
  FullScreenBox,
  LocatedBox,
  SpecialBoxGallery,
  RollYourOwnMenu,
  RollYourOwnBox,  // argument: the pattern length, 2, 4, 8 or 10
  SpecialBox,      // argument: the design letter, 'A' to 'L'
  RedoMenu,
  ExitScreen,
  End,  // the run is over
};

// Which screen runs next, and what it is run with. A screen that takes no
// argument is named by its id alone: `return ScreenId::MainMenu;`.
struct Next {
  ScreenId screen = ScreenId::MainMenu;
  // A roll-your-own box's pattern length, or a special box's design letter.
  std::variant<std::monostate, int, char> argument{};

  constexpr Next() = default;
  constexpr Next(ScreenId s) : screen(s) {}  // NOLINT(google-explicit-constructor): an id is a Next

  static constexpr Next rollYourOwn(int length) { return {ScreenId::RollYourOwnBox, length}; }
  static constexpr Next special(char letter) { return {ScreenId::SpecialBox, letter}; }

  // The argument, or 0 when the screen was given none of that kind.
  constexpr int length() const { return std::holds_alternative<int>(argument) ? std::get<int>(argument) : 0; }
  constexpr char letter() const {
    return std::holds_alternative<char>(argument) ? std::get<char>(argument) : '\0';
  }

  friend constexpr bool operator==(const Next&, const Next&) = default;

 private:
  constexpr Next(ScreenId s, std::variant<std::monostate, int, char> a) : screen(s), argument(a) {}
};

// "SpecialBox C", "RollYourOwnBox 8", "MainMenu": for test failures and reports.
std::ostream& operator<<(std::ostream& out, const Next& next);
std::ostream& operator<<(std::ostream& out, ScreenId id);

}  // namespace keltun
