#pragma once
// Each screen returns the screen to run next; one loop runs them, so the
// stack never grows with navigation.

#include <cstdint>
#include <iosfwd>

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

// Which screen runs next, and what it is run with.
struct Next {
  ScreenId screen = ScreenId::MainMenu;
  int argument = 0;

  static constexpr Next rollYourOwn(int length) { return {ScreenId::RollYourOwnBox, length}; }
  static constexpr Next special(char letter) { return {ScreenId::SpecialBox, letter}; }
  friend constexpr bool operator==(const Next&, const Next&) = default;

  // The screens that take no argument.
  static const Next MainMenu, AsciiTour, FullScreenBox, LocatedBox, SpecialBoxGallery, RollYourOwnMenu,
      RedoMenu, ExitScreen, End;
};

inline constexpr Next Next::MainMenu{ScreenId::MainMenu};
inline constexpr Next Next::AsciiTour{ScreenId::AsciiTour};
inline constexpr Next Next::FullScreenBox{ScreenId::FullScreenBox};
inline constexpr Next Next::LocatedBox{ScreenId::LocatedBox};
inline constexpr Next Next::SpecialBoxGallery{ScreenId::SpecialBoxGallery};
inline constexpr Next Next::RollYourOwnMenu{ScreenId::RollYourOwnMenu};
inline constexpr Next Next::RedoMenu{ScreenId::RedoMenu};
inline constexpr Next Next::ExitScreen{ScreenId::ExitScreen};
inline constexpr Next Next::End{ScreenId::End};

// "SpecialBox C", "RollYourOwnBox 8", "MainMenu": for test failures and reports.
std::ostream& operator<<(std::ostream& out, const Next& next);

}  // namespace keltun
