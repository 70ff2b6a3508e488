#include "keydecoder/KeyDecoder.h"

#include <algorithm>
#include <array>

#include "host/Keys.h"
#include "host/cp437.h"
#include "host/utf8.h"

namespace keltun {

namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteEnd = "\x1b[201~";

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
constexpr LetterRow kLetters[] = {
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
constexpr KeypadRow kKeypad[] = {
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
constexpr StRow kSt[] = {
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
constexpr TildeRow kTilde[] = {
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
constexpr TildeRow kLinuxHigh[] = {
    {25, Key::F1, kShift}, {26, Key::F2, kShift}, {28, Key::F3, kShift}, {29, Key::F4, kShift},
    {31, Key::F5, kShift}, {32, Key::F6, kShift}, {33, Key::F7, kShift}, {34, Key::F8, kShift},
};
constexpr TildeRow kRxvtHigh[] = {
    {25, Key::F3, kShift}, {26, Key::F4, kShift}, {28, Key::F5, kShift},  {29, Key::F6, kShift},
    {31, Key::F7, kShift}, {32, Key::F8, kShift}, {33, Key::F9, kShift}, {34, Key::F10, kShift},
};
constexpr TildeRow kXtermHigh[] = {
    {25, Key::NoCode, 0}, {26, Key::NoCode, 0}, {28, Key::NoCode, 0}, {29, Key::NoCode, 0},
    {31, Key::NoCode, 0}, {32, Key::NoCode, 0}, {33, Key::NoCode, 0}, {34, Key::NoCode, 0},
};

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

// Alt+key as the PC reports it: the key's scan code.
std::optional<KeyEvent> altKey(int c) {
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

KeyEvent pcCode(Key key, unsigned mods) {
  const PcKey& row = pcKey(key);
  // Alt wins over Ctrl, as it does in the PC's keyboard handler.
  if (mods & (kAlt | kMeta)) return row.alt;
  if (mods & kCtrl) return row.ctrl;
  if (mods & kShift) return row.shift;
  return row.plain;
}

template <std::size_t N, typename Row>
const Row* findTilde(const Row (&table)[N], int n) {
  for (const Row& r : table)
    if (r.n == n) return &r;
  return nullptr;
}

}  // namespace

TermFamily familyOf(std::string_view term) {
  if (term.starts_with("linux")) return TermFamily::Linux;
  if (term.starts_with("rxvt")) return TermFamily::Rxvt;
  if (term == "st" || term.starts_with("st-") || term.starts_with("stterm")) return TermFamily::St;
  if (term.starts_with("alacritty")) return TermFamily::Alacritty;
  if (term.starts_with("mlterm")) return TermFamily::Mlterm;
  return TermFamily::Xterm;
}

// Parameters of one CSI sequence: up to 4 fields separated by ';', each of up
// to 8 subfields separated by ':'. An empty subfield is -1.
struct KeyDecoder::Params {
  static constexpr int kFields = 4;
  static constexpr int kSubs = 8;
  std::array<std::array<int, kSubs>, kFields> v{};
  std::array<int, kFields> subs{};
  int fields = 0;

  int get(int f, int s, int dflt) const {
    if (f >= fields || s >= subs[static_cast<std::size_t>(f)]) return dflt;
    const int x = v[static_cast<std::size_t>(f)][static_cast<std::size_t>(s)];
    return x < 0 ? dflt : x;
  }
};

void KeyDecoder::feed(std::string_view bytes, Millis now) {
  expire(now);
  buf_ += bytes;
  decode(false);
  if (!buf_.empty()) heldSince_ = now;
}

void KeyDecoder::expire(Millis now) {
  if (!buf_.empty() && !pasting_ && now - heldSince_ >= kEscTimeout) decode(true);
}

std::optional<KeyDecoder::Millis> KeyDecoder::deadline() const {
  // A paste waits for its end marker however long it takes.
  if (buf_.empty() || pasting_) return std::nullopt;
  return heldSince_ + kEscTimeout;
}

std::optional<double> KeyDecoder::blockFor(double now, std::optional<double> limit) const {
  const auto held = deadline();
  if (!held) return limit;
  const double left = std::max(static_cast<double>(*held) - now, 0.0);
  return limit ? std::min(*limit, left) : left;
}

std::optional<KeyEvent> KeyDecoder::nextKey() {
  if (keys_.empty()) return std::nullopt;
  const KeyEvent k = keys_.front();
  keys_.pop_front();
  if (k.kind == KeyEvent::Kind::Paste) {
    taken_ = std::move(pastes_.front());
    pastes_.pop_front();
  }
  return k;
}

std::string KeyDecoder::takePaste() { return std::exchange(taken_, {}); }

std::optional<TermReply> KeyDecoder::nextReply() {
  if (replies_.empty()) return std::nullopt;
  const TermReply r = replies_.front();
  replies_.pop_front();
  return r;
}

void KeyDecoder::decode(bool settle) {
  std::size_t pos = 0;
  while (pos < buf_.size()) {
    const std::size_t used = step(pos, settle && !pasting_);
    if (used == 0) break;
    pos += used;
  }
  buf_.erase(0, pos);
}

std::size_t KeyDecoder::step(std::size_t pos, bool settle) {
  if (pasting_) return stepPaste(pos);
  const auto b = static_cast<unsigned char>(buf_[pos]);
  if (b == kEsc) return stepEscape(pos, settle);
  if (b >= 0x80) return stepUtf8(pos, settle);
  switch (b) {
    case 0: break;  // Ctrl+@ / Ctrl+Space: the PC's Ctrl+2 has no character code
    case 127:       // Backspace on most terminals
    case code::Backspace: key(C(code::Backspace)); break;
    case '\n':
      // alacritty's keypad Enter sends LF, as its Ctrl+J does: the two cannot
      // be told apart there, and Enter is the key that must work.
      key(C(family_ == TermFamily::Alacritty && !kittyKeys_ ? code::Enter : '\n'));
      break;
    default: key(C(b)); break;  // Enter 13, Tab 9, Ctrl+letters, printable ASCII
  }
  return 1;
}

std::size_t KeyDecoder::stepEscape(std::size_t pos, bool settle) {
  const std::size_t n = buf_.size() - pos;
  if (n == 1) {
    if (!settle) return 0;
    key(C(code::Esc));
    return 1;
  }
  const char c = buf_[pos + 1];
  if (c == '[' || c == 'O') {
    const std::size_t r = c == '[' ? stepCsi(pos + 2, false) : stepSs3(pos + 2, false);
    if (r > 0) return 2 + r;
    if (!settle) return 0;
    if (c == 'O' && n == 2) {
      key(X(24));  // Alt+O, not the start of a sequence after all
      return 2;
    }
    key(C(code::Esc));
    return 1;
  }
  if (c == ']') {
    const std::size_t r = stepOsc(pos + 2);
    if (r > 0) return 2 + r;
    if (!settle) return 0;
    key(C(code::Esc));  // Esc and ], typed: no answer after all
    return 1;
  }
  if (c == kEsc) {
    // ESC ESC [ ... is how rxvt and old xterms send Alt with a special key.
    if (n == 2) {
      if (!settle) return 0;
      key(X(scan::AltEsc));
      return 2;
    }
    const char d = buf_[pos + 2];
    if (d == '[' || d == 'O') {
      const std::size_t r = d == '[' ? stepCsi(pos + 3, true) : stepSs3(pos + 3, true);
      if (r > 0) return 3 + r;
      if (!settle) return 0;
    }
    key(X(scan::AltEsc));  // Alt+Esc
    return 2;
  }
  if (auto alt = altKey(static_cast<unsigned char>(c))) {
    key(*alt);
    return 2;
  }
  key(C(code::Esc));  // Esc, then whatever follows on its own
  return 1;
}

std::size_t KeyDecoder::stepCsi(std::size_t start, bool alt) {
  constexpr std::size_t kMaxLength = 256;
  const std::size_t end = buf_.size();
  std::size_t i = start;
  if (i == end) return 0;
  if (buf_[i] == '[') {  // Linux console F1-F5: CSI [ A .. CSI [ E
    if (i + 1 == end) return 0;
    const char f = buf_[i + 1];
    if (f >= 'A' && f <= 'E')
      key(pcCode(static_cast<Key>(static_cast<int>(Key::F1) + (f - 'A')), alt ? kAlt : 0U));
    return 2;
  }
  if (buf_[i] == 'O') {  // qterminal's keypad 5, ESC [ O E: an SS3 form with a stray '['
    if (i + 1 == end) return 0;
    const char f = buf_[i + 1];
    if (f < 0x40 || f > 0x7E) return 1;  // CSI O itself, a focus report: nothing
    return 1 + stepSs3(i + 1, alt);
  }
  char priv = 0;
  if (buf_[i] >= '<' && buf_[i] <= '?') priv = buf_[i++];
  Params p;
  int value = -1;
  auto& fields = p.fields;
  auto push = [&] {
    if (fields == 0) fields = 1;
    auto& subs = p.subs[static_cast<std::size_t>(fields - 1)];
    if (subs < Params::kSubs)
      p.v[static_cast<std::size_t>(fields - 1)][static_cast<std::size_t>(subs++)] = value;
    value = -1;
  };
  bool any = false;
  for (; i < end; ++i) {
    const char ch = buf_[i];
    if (ch >= '0' && ch <= '9') {
      value = std::min((value < 0 ? 0 : value) * 10 + (ch - '0'), 9'999'999);
      any = true;
    } else if (ch == ':') {
      push();
      any = true;
    } else if (ch == ';') {
      push();
      if (fields < Params::kFields) ++fields;
      any = true;
    } else {
      break;
    }
    if (i - start > kMaxLength) return i - start;  // runaway: drop it
  }
  if (any) push();
  if (i == end) return 0;
  char inter = 0;
  char final = 0;
  if (buf_[i] == '$' && priv == 0) {
    final = '$';  // rxvt's Shift form; DECRPM's $ always follows a '?'
  } else {
    if (buf_[i] >= 0x20 && buf_[i] <= 0x2F) inter = buf_[i++];
    if (i == end) return 0;
    final = buf_[i];
    if (final < 0x40 || final > 0x7E) return i - start;  // broken: drop what came before
  }
  csi(priv, p, inter, final, alt);
  return i + 1 - start;
}

// ESC ] number ; text, ended by BEL or ESC \\: a colour the terminal reports.
// Returns the bytes used after ESC ], or 0 while the end is still to come.
std::size_t KeyDecoder::stepOsc(std::size_t start) {
  constexpr std::size_t kMaxLength = 256;
  const std::string_view rest = std::string_view(buf_).substr(start);
  std::size_t end = 0;
  std::size_t used = 0;
  for (std::size_t i = 0; i < rest.size() && used == 0; ++i) {
    if (i >= kMaxLength) return i;  // runaway: dropped
    if (rest[i] == '\a') {
      end = i;
      used = i + 1;
    } else if (rest[i] == kEsc) {
      if (i + 1 == rest.size()) return 0;
      if (rest[i + 1] != '\\') return std::max<std::size_t>(i, 1);  // broken: dropped, the Esc stays
      end = i;
      used = i + 2;
    }
  }
  if (used == 0) return 0;
  const std::string_view body = rest.substr(0, end);
  const auto semi = body.find(';');
  if (semi == std::string_view::npos || semi == 0) return used;
  int number = 0;
  for (char d : body.substr(0, semi)) {
    if (d < '0' || d > '9') return used;
    number = std::min(number * 10 + (d - '0'), 9999);
  }
  replies_.push_back({TermReply::Kind::Colour, number, 0, std::string(body.substr(semi + 1))});
  return used;
}

std::size_t KeyDecoder::stepSs3(std::size_t start, bool alt) {
  const std::size_t end = buf_.size();
  std::size_t i = start;
  int m = 0;  // some terminals send modifiers here: ESC O 5 P
  while (i < end && buf_[i] >= '0' && buf_[i] <= '9' && i - start < 3) m = m * 10 + (buf_[i++] - '0');
  if (i == end) return 0;
  const char final = buf_[i];
  if (final < 0x40 || final > 0x7E) return i - start;
  unsigned mods = (m > 1 ? static_cast<unsigned>(m - 1) : 0U) | (alt ? kAlt : 0U);
  for (const LetterRow& r : kLetters) {
    if (r.final != final) continue;
    // rxvt's SS3 a..d are the Ctrl forms of the arrows.
    mods |= (final >= 'a' && final <= 'd') ? kCtrl : r.mods;
    key(pcCode(r.key, mods));
    return i + 1 - start;
  }
  for (const KeypadRow& r : kKeypad) {
    if (r.final != final) continue;
    key(r.key == Key::NoCode && r.ch != 0 ? C(r.ch) : pcCode(r.key, mods));
    break;
  }
  return i + 1 - start;
}

void KeyDecoder::csi(char priv, const Params& p, char inter, char final, bool alt) {
  if (priv == '?') {
    if (final == 'u') {
      kittyKeys_ = true;
      replies_.push_back({TermReply::Kind::KittyFlags, 0, p.get(0, 0, 0), {}});
    }
    if (final == 'c') replies_.push_back({TermReply::Kind::DeviceAttributes, 0, p.get(0, 0, 0), {}});
    if (final == 'y' && inter == '$')
      replies_.push_back({TermReply::Kind::ModeState, p.get(0, 0, 0), p.get(1, 0, 0), {}});
    return;
  }
  if (priv != 0 || inter != 0) return;
  if (final == 'u') {
    kitty(p);
    return;
  }
  const int event = p.get(1, 1, 1);  // kitty: 1 press, 2 repeat, 3 release
  if (event == 3) return;
  unsigned mods = static_cast<unsigned>(std::max(p.get(1, 0, 1) - 1, 0)) | (alt ? kAlt : 0U);

  auto emit = [&](Key k, unsigned extra) {
    const KeyEvent e = pcCode(k, mods | extra);
    if (e.kind != KeyEvent::Kind::Bare || event == 1) key(e);
  };
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    const int n = p.get(0, 0, -1);
    if (final == '~' && n == 200) {
      pasting_ = true;
      pasteCr_ = false;
      paste_.clear();
      return;
    }
    if (final == '~' && n == 27 && p.fields >= 3) {  // xterm's modifyOtherKeys: CSI 27 ; mods ; code ~
      Params k;
      k.fields = 2;
      k.subs = {1, 1, 0, 0};
      k.v[0][0] = p.get(2, 0, 0);
      k.v[1][0] = p.get(1, 0, 1);
      kitty(k);
      return;
    }
    const TildeRow* r = findTilde(kTilde, n);
    if (!r) {
      switch (family_) {
        case TermFamily::Linux: r = findTilde(kLinuxHigh, n); break;
        case TermFamily::Rxvt: r = findTilde(kRxvtHigh, n); break;
        case TermFamily::Xterm:
        case TermFamily::St:
        case TermFamily::Alacritty:
        case TermFamily::Mlterm: r = findTilde(kXtermHigh, n); break;
      }
    }
    if (!r) return;
    const unsigned rxvt = final == '$' ? kShift : final == '^' ? kCtrl : final == '@' ? (kCtrl | kShift) : 0U;
    emit(r->key, r->mods | rxvt);
    return;
  }
  if (family_ == TermFamily::St && stCsi(p, final, mods)) return;
  for (const LetterRow& r : kLetters) {
    if (r.final == final && r.final != 'M') {
      emit(r.key, r.mods);
      return;
    }
  }
}

bool KeyDecoder::stCsi(const Params& p, char final, unsigned mods) {
  // A modifier parameter makes it xterm's form (CSI 1;2P is Shift+F1).
  if (p.fields > 1) return false;
  const int n = p.get(0, 0, 0);
  for (const StRow& r : kSt) {
    if (r.final == final && r.n == n) {
      key(pcCode(r.key, mods | r.mods));
      return true;
    }
  }
  return false;
}

void KeyDecoder::kitty(const Params& p) {
  const int code = p.get(0, 0, -1);
  const int shifted = p.get(0, 1, -1);
  const int base = p.get(0, 2, -1);
  const auto mods = static_cast<unsigned>(std::max(p.get(1, 0, 1) - 1, 0));
  const int event = p.get(1, 1, 1);
  if (code < 0 || event == 3) return;

  for (const KittyRow& r : kKittyKeys) {
    if (r.code != code) continue;
    const KeyEvent e = pcCode(r.key, mods);
    if (e.kind != KeyEvent::Kind::Bare || event == 1) key(e);
    return;
  }
  int ch = code;
  if (code >= kKittyPrivateFirst && code <= kKittyPrivateLast) {
    const int kp = code - kKittyKeypadFirst;
    if (kp < 0 || kp >= static_cast<int>(kKittyKeypadChars.size()) ||
        kKittyKeypadChars[static_cast<std::size_t>(kp)] == 0) {
      if (event == 1) key(KeyEvent::bare());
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
        if (cp >= 32) codePoint(static_cast<char32_t>(cp));
      }
      return;
    }
    if ((mods & kShift) && shifted > 0) {
      ch = shifted;
    } else if ((mods & (kShift | kCaps)) && ch >= 'a' && ch <= 'z') {
      ch -= 'a' - 'A';
    }
    if (ch >= 32) codePoint(static_cast<char32_t>(ch));
    return;
  }
  // With Ctrl or Alt the key counts by its place: the base-layout key when a
  // non-Latin layout is active.
  const bool latin = ch < 128;
  if (!latin && base > 0) ch = base;
  const std::optional<KeyEvent> e = alt ? altKey(ch) : ctrlKey(ch);
  if (e) key(*e);
}

std::size_t KeyDecoder::stepUtf8(std::size_t pos, bool settle) {
  const utf8::Decoded d = utf8::decode(std::string_view(buf_).substr(pos));
  switch (d.kind) {
    case utf8::Decoded::Kind::Invalid: return d.length;  // dropped up to here
    case utf8::Decoded::Kind::Short: return settle ? d.length : 0;
    case utf8::Decoded::Kind::Ok: break;
  }
  codePoint(d.cp);
  return d.length;
}

void KeyDecoder::key(KeyEvent k) {
  if (!pasting_) {
    keys_.push_back(k);
  } else if (paste_.size() < kPasteKeep) {
    paste_.push_back(static_cast<char>(k.code));  // only characters come from a paste
  }
}

void KeyDecoder::codePoint(char32_t cp) {
  if (cp < 32) return;
  const int code = cp < 0x80 ? static_cast<int>(cp) : cp437::codeOf(cp);
  // Characters outside code page 437 cannot be typed on the PC: dropped.
  if (code > 0) key(C(code));
}

std::size_t KeyDecoder::stepPaste(std::size_t pos) {
  const std::string_view rest = std::string_view(buf_).substr(pos);
  if (rest.starts_with(kPasteEnd)) {
    pasting_ = false;
    keys_.push_back(KeyEvent::paste());
    pastes_.push_back(std::exchange(paste_, {}));
    return kPasteEnd.size();
  }
  if (kPasteEnd.starts_with(rest)) return 0;  // maybe the end marker, not all here yet
  const auto b = static_cast<unsigned char>(rest[0]);
  if (b >= 0x80) {
    const std::size_t used = stepUtf8(pos, false);
    if (used > 0) pasteCr_ = false;
    return used;
  }
  pasteByte(b);
  return 1;
}

void KeyDecoder::pasteByte(unsigned char b) {
  // A pasted line end is one Enter, whether it came as CR, LF or CR LF.
  // Other control bytes are dropped: pasted text must not act as keys.
  const bool cr = b == '\r';
  if (cr || (b == '\n' && !pasteCr_)) {
    key(C(code::Enter));
  } else if (b == '\t') {
    key(C(code::Tab));
  } else if (b >= 32 && b < 127) {
    key(C(b));
  }
  pasteCr_ = cr;
}

}  // namespace keltun
