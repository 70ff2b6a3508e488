#include "Kitty.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "KeyTables.h"

namespace keltun {

using namespace keytables;

namespace {

// clang-format off
// Kitty's codes for keys that have no character (CSI code u).
struct KittyRow {
  int code;
  Key key;
};
constexpr KittyRow kKittyKeys[] = {
    {27, Key::Esc},      {13, Key::Enter},   {9, Key::Tab},      {127, Key::Backspace},
    {57362, Key::Pause}, {57414, Key::Enter},                     // keypad Enter
    {57417, Key::Left},  {57418, Key::Right}, {57419, Key::Up},   {57420, Key::Down},
    {57421, Key::PgUp},  {57422, Key::PgDn},  {57423, Key::Home}, {57424, Key::End},
    {57425, Key::Ins},   {57426, Key::Del},
};
// Kitty's keypad keys that type a character, for when the terminal sends no text.
constexpr std::string_view kKittyKeypadChars{"0123456789./*-+\0=,", 18};  // 57399..57416; Enter is above
constexpr int kKittyKeypadFirst = 57399;
// Everything else in kitty's private range (modifiers, locks, media, F13 up)
// is a press with no code.
constexpr int kKittyPrivateFirst = 57358;
constexpr int kKittyPrivateLast = 57454;
// clang-format on

// Ctrl+key as a character code, for kitty, which reports the key itself.
std::optional<KeyEvent> ctrlKey(int c) {
  if (c >= 'a' && c <= 'z') return C(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return C(c - 'A' + 1);
  switch (c) {
    case '[': return C(27);
    case '\\': return C(28);
    case ']': return C(29);
    case '6':
    case '^': return C(30);
    case '-':
    case '_': return C(31);
    case ' ': return C(32);
    default: return std::nullopt;
  }
}

// The character a code point types, where the PC has it.
void typeChar(char32_t cp, const std::function<void(KeyEvent)>& emit) {
  if (const auto k = charKey(cp)) emit(*k);
}

}  // namespace

void kittyKeys(const CsiParams& p, const std::function<void(KeyEvent)>& emit) {
  const int code = p.get(0, 0, -1);
  const int shifted = p.get(0, 1, -1);
  const int base = p.get(0, 2, -1);
  const auto mods = static_cast<unsigned>(std::max(p.get(1, 0, 1) - 1, 0));
  const int event = p.get(1, 1, 1);
  if (code < 0 || event == 3) return;

  for (const KittyRow& r : kKittyKeys) {
    if (r.code != code) continue;
    const KeyEvent e = pcCode(r.key, mods);
    if (e.kind != KeyEvent::Kind::Bare || event == 1) emit(e);
    return;
  }
  int ch = code;
  if (code >= kKittyPrivateFirst && code <= kKittyPrivateLast) {
    const int kp = code - kKittyKeypadFirst;
    if (kp < 0 || kp >= static_cast<int>(kKittyKeypadChars.size()) ||
        kKittyKeypadChars[static_cast<std::size_t>(kp)] == 0) {
      if (event == 1) emit(KeyEvent::bare());
      return;
    }
    ch = static_cast<unsigned char>(kKittyKeypadChars[static_cast<std::size_t>(kp)]);
  }

  const bool ctrl = (mods & kCtrl) != 0;
  const bool alt = (mods & (kAlt | kMeta)) != 0;
  if (!ctrl && !alt) {
    // The text the key types, when the terminal reports it, is the truth:
    // it knows the layout, dead keys and Caps Lock.
    if (p.fields >= 3 && p.get(2, 0, -1) > 0) {
      for (int s = 0; s < p.subs[2]; ++s) {
        const int cp = p.get(2, s, -1);
        typeChar(static_cast<char32_t>(cp), emit);
      }
      return;
    }
    if ((mods & kShift) && shifted > 0) {
      ch = shifted;
    } else if ((mods & (kShift | kCaps)) && ch >= 'a' && ch <= 'z') {
      ch -= 'a' - 'A';
    }
    typeChar(static_cast<char32_t>(ch), emit);
    return;
  }
  // With Ctrl or Alt the key counts by its place: the base-layout key when a
  // non-Latin layout is active.
  const bool latin = ch < 128;
  if (!latin && base > 0) ch = base;
  const std::optional<KeyEvent> e = alt ? altKey(ch) : ctrlKey(ch);
  if (e) emit(*e);
}

}  // namespace keltun
