#pragma once
// Each screen returns the screen to run next; one loop runs them, so the
// stack never grows with navigation.

#include <cstdint>

namespace keltun {

enum class Next : std::uint8_t {
  MainMenu,
  AsciiTour,
  FullScreenBox,
  LocatedBox,
  SpecialBoxGallery,
  RollYourOwnMenu,
  RollYourOwn2,
  RollYourOwn4,
  RollYourOwn8,
  RollYourOwn10,
  SpecialA,
  SpecialB,
  SpecialC,
  SpecialD,
  SpecialE,
  SpecialF,
  SpecialG,
  SpecialH,
  SpecialI,
  SpecialJ,
  SpecialK,
  SpecialL,
  RedoMenu,
  ExitScreen,
  End,  // the run is over
};

}  // namespace keltun
