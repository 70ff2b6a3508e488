#pragma once
// The terminals' key sequences as data: each row one form of one key, with
// the terminals that send it. KeyDecoder reads them; the kitty protocol's
// codes are in Kitty.cpp.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/Keys.h"
#include "host/cp437.h"
#include "keydecoder/TermFamily.h"

namespace keltun::keytables {

// Modifier bits as xterm and kitty number them; the parameter is 1 + bits.
enum Mod : unsigned {
  kShift = 1,
  kAlt = 2,
  kCtrl = 4,
  kMeta = 32,  // kitty's Meta; treated as Alt, which is what it is on most keyboards
  kCaps = 64,
};

// clang-format off
constexpr KeyEvent X(int scan) { return {KeyEvent::Kind::Extended, static_cast<std::uint8_t>(scan)}; }
constexpr KeyEvent C(int code) { return {KeyEvent::Kind::Char, static_cast<std::uint8_t>(code)}; }

// ESC [ <mods> letter and ESC O letter.
struct LetterRow {
  char final;
  Key key;
  unsigned mods;
};
inline constexpr LetterRow kLetters[] = {
    {'A', Key::Up, 0},           // xterm, vt220, linux, tmux; SS3 A in application mode
    {'B', Key::Down, 0},         //
    {'C', Key::Right, 0},        //
    {'D', Key::Left, 0},         //
    {'H', Key::Home, 0},         // xterm, kitty; SS3 H in application mode
    {'F', Key::End, 0},          //
    {'E', Key::NoCode, 0},       // keypad 5 with NumLock off
    {'P', Key::F1, 0},           // xterm SS3 P..S; kitty CSI P, Q, S; st CSI P with modifiers
    {'Q', Key::F2, 0},           //
    {'R', Key::F3, 0},           //
    {'S', Key::F4, 0},           //
    {'Z', Key::Tab, kShift},     // CSI Z: back tab
    {'M', Key::Enter, 0},        // SS3 M: keypad Enter in application keypad mode
    {'a', Key::Up, kShift},      // rxvt: CSI a..d Shift+arrows, SS3 a..d Ctrl+arrows
    {'b', Key::Down, kShift},    //
    {'c', Key::Right, kShift},   //
    {'d', Key::Left, kShift},    //
};

// SS3 j..y: the keypad in application mode (urxvt, mlterm; xterm's
// operators). While NumLock is on these terminals send the digit itself, so
// the digits' forms are the keys that NumLock off gives on a PC keypad; the
// operators type their character either way.
struct KeypadRow {
  char final;
  Key key;   // NumLock off
  char ch;   // or the character, where key is Key::NoCode
};
inline constexpr KeypadRow kKeypad[] = {
    {'j', Key::NoCode, '*'}, {'k', Key::NoCode, '+'}, {'l', Key::NoCode, ','},
    {'m', Key::NoCode, '-'}, {'o', Key::NoCode, '/'}, {'X', Key::NoCode, '='},
    {'n', Key::Del, 0},      // mlterm's keypad Del: its only form
    {'p', Key::Ins, 0},      {'q', Key::End, 0},      {'r', Key::Down, 0},
    {'s', Key::PgDn, 0},     {'t', Key::Left, 0},     {'u', Key::NoCode, 0},  // keypad 5
    {'v', Key::Right, 0},    {'w', Key::Home, 0},     {'x', Key::Up, 0},
    {'y', Key::PgUp, 0},
};

// st outside keypad-transmit mode: ESC [ <n> final, with the modifier in the
// final byte rather than a parameter. Where this CSI P is Delete, st's F1 is
// SS3 P and its Shift+F1 CSI 1;2P, so a P with modifiers is still F1.
struct StRow {
  char final;
  int n;
  Key key;
  unsigned mods;
};
inline constexpr StRow kSt[] = {
    {'h', 4, Key::Ins, 0},       // CSI 4h
    {'L', 0, Key::Ins, kCtrl},   // CSI L
    {'P', 0, Key::Del, 0},       // CSI P
    {'K', 2, Key::Del, kShift},  // CSI 2K
    {'M', 0, Key::Del, kCtrl},   // CSI M
    {'J', 0, Key::End, kCtrl},   // CSI J
    {'K', 0, Key::End, kShift},  // CSI K
    {'J', 2, Key::Home, kShift}, // CSI 2J
};

// ESC [ n ~; rxvt also ends these in $ (Shift), ^ (Ctrl) and @ (Ctrl+Shift).
struct TildeRow {
  int n;
  Key key;
  unsigned mods;
};
inline constexpr TildeRow kTilde[] = {
    {1, Key::Home, 0},   // vt220, linux, tmux, screen
    {2, Key::Ins, 0},    // everyone
    {3, Key::Del, 0},    //
    {4, Key::End, 0},    // vt220, linux, tmux, screen
    {5, Key::PgUp, 0},   // everyone
    {6, Key::PgDn, 0},   //
    {7, Key::Home, 0},   // rxvt, kitty
    {8, Key::End, 0},    //
    {11, Key::F1, 0},    // vt220, rxvt, old xterm
    {12, Key::F2, 0},    //
    {13, Key::F3, 0},    // also kitty's F3
    {14, Key::F4, 0},    //
    {15, Key::F5, 0},    // everyone from F5 up
    {17, Key::F6, 0},    //
    {18, Key::F7, 0},    //
    {19, Key::F8, 0},    //
    {20, Key::F9, 0},    //
    {21, Key::F10, 0},   //
    {23, Key::F11, 0},   //
    {24, Key::F12, 0},   //
};
// CSI 25~..34~ are the keys above F12, which each family puts elsewhere.
inline constexpr TildeRow kLinuxHigh[] = {
    {25, Key::F1, kShift}, {26, Key::F2, kShift}, {28, Key::F3, kShift}, {29, Key::F4, kShift},
    {31, Key::F5, kShift}, {32, Key::F6, kShift}, {33, Key::F7, kShift}, {34, Key::F8, kShift},
};
inline constexpr TildeRow kRxvtHigh[] = {
    {25, Key::F3, kShift}, {26, Key::F4, kShift}, {28, Key::F5, kShift},  {29, Key::F6, kShift},
    {31, Key::F7, kShift}, {32, Key::F8, kShift}, {33, Key::F9, kShift}, {34, Key::F10, kShift},
};
inline constexpr TildeRow kXtermHigh[] = {
    {25, Key::NoCode, 0}, {26, Key::NoCode, 0}, {28, Key::NoCode, 0}, {29, Key::NoCode, 0},
    {31, Key::NoCode, 0}, {32, Key::NoCode, 0}, {33, Key::NoCode, 0}, {34, Key::NoCode, 0},
};
// clang-format on

template <std::size_t N, typename Row>
const Row* findTilde(const Row (&table)[N], int n) {
  for (const Row& r : table)
    if (r.n == n) return &r;
  return nullptr;
}

// ESC [ n ~ as the family reads it; none for a number no key sends.
inline const TildeRow* tildeRow(TermFamily family, int n) {
  if (const TildeRow* r = findTilde(kTilde, n)) return r;
  switch (family) {
    case TermFamily::Linux: return findTilde(kLinuxHigh, n);
    case TermFamily::Rxvt: return findTilde(kRxvtHigh, n);
    case TermFamily::Xterm:
    case TermFamily::St:
    case TermFamily::Alacritty:
    case TermFamily::Mlterm: break;
  }
  return findTilde(kXtermHigh, n);
}

// Alt+key as the PC reports it: the key's scan code.
inline std::optional<KeyEvent> altKey(int c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kRowScan[] = {16, 30, 44};
  static constexpr std::string_view kDigits = "1234567890";
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  for (int r = 0; r < 3; ++r) {
    const auto at = kRows[r].find(static_cast<char>(c));
    if (c > 0 && c < 128 && at != std::string_view::npos) return X(kRowScan[r] + static_cast<int>(at));
  }
  if (c > 0 && c < 128) {
    const auto d = kDigits.find(static_cast<char>(c));
    if (d != std::string_view::npos) return X(scan::Alt1 + static_cast<int>(d));
  }
  switch (c) {
    case '-': return X(scan::AltMinus);
    case '=': return X(scan::AltEquals);
    case 8:
    case 127: return X(scan::AltBackspace);  // Alt+Backspace
    case '\r': return X(scan::AltEnter);     // Alt+Enter
    case '\t': return X(scan::AltTab);       // Alt+Tab
    default: return std::nullopt;
  }
}

inline KeyEvent pcCode(Key key, unsigned mods) {
  const PcKey& row = pcKey(key);
  // Alt wins over Ctrl, as it does in the PC's keyboard handler.
  if (mods & (kAlt | kMeta)) return row.alt;
  if (mods & kCtrl) return row.ctrl;
  if (mods & kShift) return row.shift;
  return row.plain;
}

// A character typed as a Unicode code point; none for a control character
// or one outside code page 437, which cannot be typed on the PC.
inline std::optional<KeyEvent> charKey(char32_t cp) {
  if (cp < 32) return std::nullopt;
  const int code = cp < 0x80 ? static_cast<int>(cp) : cp437::codeOf(cp);
  if (code <= 0) return std::nullopt;
  return C(code);
}

}  // namespace keltun::keytables
