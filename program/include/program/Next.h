#pragma once
// Each screen returns the screen to run next; one loop runs them, so the
// stack never grows with navigation.

#include <cstdint>
#include <iosfwd>
#include <variant>

namespace keltun {

// Every screen, once: ScreenId, the screens' names and the shell's dispatcher
// (shell/src/Run.cpp) are made from this list. Each screen is a function
// named as its id; the second column is what it is run with.
#define KELTUN_SCREENS(X)    \
  X(MainMenu, None)          \
  X(AsciiTour, None)         \
  X(FullScreenBox, None)     \
  X(LocatedBox, None)        \
  X(SpecialBoxGallery, None) \
  X(RollYourOwnMenu, None)   \
  X(RollYourOwnBox, Length)  \
  X(SpecialBox, Letter)      \
  X(RedoMenu, None)          \
  X(ExitScreen, None)

// A screen's argument: none, a pattern length (2, 4, 8 or 10) or a design
// letter ('A' to 'L').
enum class ScreenArgument : std::uint8_t { None, Length, Letter };

#define KELTUN_SCREEN_ID(id, argument) id,
enum class ScreenId : std::uint8_t {
  KELTUN_SCREENS(KELTUN_SCREEN_ID)  //
  End,                              // the run is over
};
#undef KELTUN_SCREEN_ID

// Which screen runs next, and what it is run with. A screen that takes no
// argument is named by its id alone: `return ScreenId::MainMenu;`.
struct Next {
  ScreenId screen = ScreenId::MainMenu;
  // A roll-your-own box's pattern length, or a special box's design letter;
  // the length 0 for a screen that takes none.
  std::variant<int, char> argument{0};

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
  constexpr Next(ScreenId s, std::variant<int, char> a) : screen(s), argument(a) {}
};

// "SpecialBox C", "RollYourOwnBox 8", "MainMenu": for test failures and reports.
std::ostream& operator<<(std::ostream& out, const Next& next);
std::ostream& operator<<(std::ostream& out, ScreenId id);

}  // namespace keltun
