#pragma once
// The PC keyboard's codes as the key queue holds them, in one place for the
// terminal's key decoder, the line editor and the key scripts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/Host.h"

namespace keltun {

// Character codes that act rather than type.
namespace code {
inline constexpr std::uint8_t Break = 3;  // Ctrl+C
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t LineFeed = 10;  // Ctrl+Enter, Ctrl+J
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t Esc = 27;
inline constexpr std::uint8_t CtrlBackspace = 127;
// Ctrl+A to Ctrl+Z are 1 to 26.
constexpr std::uint8_t ctrl(char letter) { return static_cast<std::uint8_t>(letter - 'A' + 1); }
}  // namespace code

// Scan codes of the extended keys that something acts on.
namespace scan {
inline constexpr std::uint8_t AltEsc = 1, AltBackspace = 14, ShiftTab = 15, AltEnter = 28;
inline constexpr std::uint8_t F1 = 59, F10 = 68, F11 = 133, F12 = 134;
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                              PgDn = 81, Ins = 82, Del = 83;
inline constexpr std::uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117;
inline constexpr std::uint8_t AltTab = 165;
// Alt+1 ... Alt+9, Alt+0 count up from Alt1; Alt+- and Alt+= follow.
inline constexpr std::uint8_t Alt1 = 120, AltMinus = 130, AltEquals = 131;
}  // namespace scan

// clang-format off
// The keys whose codes depend on Shift, Ctrl and Alt.
enum class Key : std::uint8_t {
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Tab, Enter, Backspace, Esc, Pause,
  NoCode,  // a key the PC has no code for (modifiers, locks, F13+): a bare press
};
// clang-format on

// A key's codes, from the keyboard table. Where the PC gives Shift no code
// of its own, the plain code stands.
struct PcKey {
  Key key;
  std::string_view name;
  KeyEvent plain, shift, ctrl, alt;
};

namespace detail {
constexpr KeyEvent X(int s) { return KeyEvent::ext(static_cast<std::uint8_t>(s)); }
constexpr KeyEvent C(int c) { return KeyEvent::ch(static_cast<std::uint8_t>(c)); }
constexpr KeyEvent kBare = KeyEvent::bare();
}  // namespace detail

// clang-format off
// In the order of Key.
inline constexpr std::array<PcKey, 28> kPcKeys = [] {
  using detail::X, detail::C, detail::kBare;
  return std::array<PcKey, 28>{{
    {Key::Up, "Up", X(72), X(72), X(141), X(152)},
    {Key::Down, "Down", X(80), X(80), X(145), X(160)},
    {Key::Left, "Left", X(75), X(75), X(115), X(155)},
    {Key::Right, "Right", X(77), X(77), X(116), X(157)},
    {Key::Home, "Home", X(71), X(71), X(119), X(151)},
    {Key::End, "End", X(79), X(79), X(117), X(159)},
    {Key::PgUp, "PgUp", X(73), X(73), X(132), X(153)},
    {Key::PgDn, "PgDn", X(81), X(81), X(118), X(161)},
    {Key::Ins, "Ins", X(82), X(82), X(146), X(162)},
    {Key::Del, "Del", X(83), X(83), X(147), X(163)},
    {Key::F1, "F1", X(59), X(84), X(94), X(104)},
    {Key::F2, "F2", X(60), X(85), X(95), X(105)},
    {Key::F3, "F3", X(61), X(86), X(96), X(106)},
    {Key::F4, "F4", X(62), X(87), X(97), X(107)},
    {Key::F5, "F5", X(63), X(88), X(98), X(108)},
    {Key::F6, "F6", X(64), X(89), X(99), X(109)},
    {Key::F7, "F7", X(65), X(90), X(100), X(110)},
    {Key::F8, "F8", X(66), X(91), X(101), X(111)},
    {Key::F9, "F9", X(67), X(92), X(102), X(112)},
    {Key::F10, "F10", X(68), X(93), X(103), X(113)},
    {Key::F11, "F11", X(133), X(135), X(137), X(139)},
    {Key::F12, "F12", X(134), X(136), X(138), X(140)},
    {Key::Tab, "Tab", C(9), X(15), X(148), X(165)},
    {Key::Enter, "Enter", C(13), C(13), C(10), X(28)},
    {Key::Backspace, "Backspace", C(8), C(8), C(127), X(14)},
    {Key::Esc, "Esc", C(27), C(27), C(27), X(1)},
    {Key::Pause, "Pause", kBare, kBare, C(3), kBare},  // Ctrl+Pause is Ctrl+Break
    {Key::NoCode, "NoCode", kBare, kBare, kBare, kBare},
  }};
}();
// clang-format on

constexpr bool inKeyOrder() {
  for (std::size_t i = 0; i < kPcKeys.size(); ++i)
    if (static_cast<std::size_t>(kPcKeys[i].key) != i) return false;
  return true;
}
static_assert(inKeyOrder());

constexpr const PcKey& pcKey(Key key) { return kPcKeys[static_cast<std::size_t>(key)]; }

// The key called `name` ("Up", "F1", "Enter"), or nullptr.
constexpr const PcKey* pcKey(std::string_view name) {
  for (const PcKey& k : kPcKeys)
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace keltun
