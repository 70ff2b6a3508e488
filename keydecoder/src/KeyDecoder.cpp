#include "keydecoder/KeyDecoder.h"

#include <algorithm>
#include <utility>

#include "CsiParams.h"
#include "KeyTables.h"
#include "Kitty.h"
#include "host/Keys.h"
#include "host/utf8.h"

namespace keltun {

using namespace keytables;

namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kPasteEnd = "\x1b[201~";

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Millis now) {
  expire(now);
  buf_ += bytes;
  decode(false);
  if (!buf_.empty()) heldSince_ = now;
  if (pasting_) pasteHeard_ = now;
}

void KeyDecoder::expire(Millis now) {
  if (!buf_.empty() && !pasting_ && now - heldSince_ >= kEscTimeout) {
    decode(true);
    // A paste can start behind a sequence that was held back: its bytes
    // came with the rest.
    if (pasting_) pasteHeard_ = heldSince_;
  }
  if (pasting_ && now - pasteHeard_ >= kPasteQuiet) {
    // What is held back (the start of an end marker, a character cut short)
    // came inside the paste, so it is pasted text, never keys.
    for (const char b : buf_) pasteByte(static_cast<unsigned char>(b));
    buf_.clear();
    endPaste();
  }
}

std::optional<KeyDecoder::Millis> KeyDecoder::deadline() const {
  if (pasting_) return pasteHeard_ + kPasteQuiet;
  if (buf_.empty()) return std::nullopt;
  return heldSince_ + kEscTimeout;
}

std::optional<double> KeyDecoder::blockFor(double now, std::optional<double> limit) const {
  const auto held = deadline();
  if (!held) return limit;
  const double left = std::max(static_cast<double>(*held) - now, 0.0);
  return limit ? std::min(*limit, left) : left;
}

std::optional<Input> KeyDecoder::nextKey() {
  if (keys_.empty()) return std::nullopt;
  Input in = std::move(keys_.front());
  keys_.pop_front();
  return in;
}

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

// Two forms that begin as CSI does and are not CSI: the Linux console's
// F1-F5 (CSI [ A .. CSI [ E) and qterminal's keypad 5 (ESC [ O E, an SS3
// form with a stray '['). Bytes used, or 0 while the rest is to come.
std::size_t KeyDecoder::stepCsiLookalike(std::size_t i, bool alt) {
  if (i + 1 == buf_.size()) return 0;
  const char f = buf_[i + 1];
  if (buf_[i] == '[') {
    if (f >= 'A' && f <= 'E')
      key(pcCode(static_cast<Key>(static_cast<int>(Key::F1) + (f - 'A')), alt ? kAlt : 0U));
    return 2;
  }
  if (f < 0x40 || f > 0x7E) return 1;  // CSI O itself, a focus report: nothing
  return 1 + stepSs3(i + 1, alt);
}

std::size_t KeyDecoder::stepCsi(std::size_t start, bool alt) {
  constexpr std::size_t kMaxLength = 256;
  const std::size_t end = buf_.size();
  std::size_t i = start;
  if (i == end) return 0;
  if (buf_[i] == '[' || buf_[i] == 'O') return stepCsiLookalike(i, alt);
  char priv = 0;
  if (buf_[i] >= '<' && buf_[i] <= '?') priv = buf_[i++];
  CsiParams p;
  int value = -1;
  auto& fields = p.fields;
  auto push = [&] {
    if (fields == 0) fields = 1;
    auto& subs = p.subs[static_cast<std::size_t>(fields - 1)];
    if (subs < CsiParams::kSubs)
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
      if (fields < CsiParams::kFields) ++fields;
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

void KeyDecoder::csi(char priv, const CsiParams& p, char inter, char final, bool alt) {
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
      CsiParams k;
      k.fields = 2;
      k.subs = {1, 1, 0, 0};
      k.v[0][0] = p.get(2, 0, 0);
      k.v[1][0] = p.get(1, 0, 1);
      kitty(k);
      return;
    }
    const TildeRow* r = tildeRow(family_, n);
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

bool KeyDecoder::stCsi(const CsiParams& p, char final, unsigned mods) {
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
    keys_.push_back(Input::pressed(k));
  } else if (paste_.size() < kPasteKeep) {
    paste_.push_back(static_cast<char>(k.code));  // only characters come from a paste
  }
}

void KeyDecoder::kitty(const CsiParams& p) {
  kittyKeys(p, [this](KeyEvent k) { key(k); });
}

void KeyDecoder::codePoint(char32_t cp) {
  if (const auto k = charKey(cp)) key(*k);
}

std::size_t KeyDecoder::stepPaste(std::size_t pos) {
  const std::string_view rest = std::string_view(buf_).substr(pos);
  if (rest.starts_with(kPasteEnd)) {
    endPaste();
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

void KeyDecoder::endPaste() {
  pasting_ = false;
  keys_.push_back(Input::pasted(std::exchange(paste_, {})));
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
