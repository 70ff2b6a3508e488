// The key decoder, one table per terminal family: bytes in, PC codes out.

#include "keydecoder/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keltun {
namespace {

KeyEvent ch(int c) { return KeyEvent::ch(static_cast<std::uint8_t>(c)); }
KeyEvent ext(int s) { return KeyEvent::ext(static_cast<std::uint8_t>(s)); }
KeyEvent bare() { return KeyEvent::bare(); }

// The next key press, none when there is none.
std::optional<KeyEvent> next(KeyDecoder& d) {
  auto in = d.nextKey();
  if (!in) return std::nullopt;
  return in->key;
}

std::string show(const std::vector<KeyEvent>& keys) {
  std::string s;
  for (const KeyEvent& k : keys) {
    s += k.kind == KeyEvent::Kind::Char       ? "ch "
         : k.kind == KeyEvent::Kind::Extended ? "ext "
         : k.kind == KeyEvent::Kind::Paste    ? "paste "
                                              : "bare ";
    s += std::to_string(k.code) + "; ";
  }
  return s;
}

struct Case {
  std::vector<std::string> chunks;  // each arrives 5 ms after the previous one
  std::vector<KeyEvent> want;
};

// Feeds the chunks, lets any held-back Esc time out, returns every key.
std::vector<KeyEvent> decode(TermFamily family, const std::vector<std::string>& chunks) {
  KeyDecoder d(family);
  KeyDecoder::Millis t = 1000;
  for (const std::string& c : chunks) {
    d.feed(c, t);
    t += 5;
  }
  d.expire(t + 1000);
  std::vector<KeyEvent> out;
  while (auto in = d.nextKey()) out.push_back(in->key);
  return out;
}

void check(TermFamily family, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& chunk : c.chunks) {
      for (char b : chunk) {
        if (b == '\x1b') {
          name += "\\e";
        } else if (static_cast<unsigned char>(b) < 32 || static_cast<unsigned char>(b) >= 127) {
          name += "\\x" + std::to_string(static_cast<unsigned char>(b));
        } else {
          name += b;
        }
      }
      name += " | ";
    }
    SCOPED_TRACE(name);
    const auto got = decode(family, c.chunks);
    EXPECT_EQ(got, c.want) << "got " << show(got) << " want " << show(c.want);
  }
}

// clang-format off
TEST(KeyDecoder, PlainBytes) {
  check(TermFamily::Xterm, {
      {{"a"}, {ch('a')}},
      {{"Z9 ~"}, {ch('Z'), ch('9'), ch(' '), ch('~')}},
      {{"\r"}, {ch(13)}},             // Enter
      {{"\n"}, {ch(10)}},             // Ctrl+J, Ctrl+Enter on some terminals
      {{"\t"}, {ch(9)}},              // Tab
      {{"\x7f"}, {ch(8)}},            // Backspace as most terminals send it
      {{"\x08"}, {ch(8)}},            // Backspace as ^H, and Ctrl+H
      {{"\x03"}, {ch(3)}},            // Ctrl+C is a character, not a signal
      {{"\x1a"}, {ch(26)}},           // Ctrl+Z
      {{"\x1c\x1d\x1e\x1f"}, {ch(28), ch(29), ch(30), ch(31)}},
      {{std::string(1, '\0')}, {}},   // Ctrl+@: the PC has no character for it
      {{"\xc3\xa9"}, {ch(130)}},      // é
      {{"\xe2\x96\x88"}, {ch(219)}},  // █
      {{"\xe2\x98\xba"}, {ch(1)}},    // ☺
      {{"\xc2\xa0"}, {ch(255)}},      // no-break space
      {{"\xe2\x82\xac"}, {}},         // € has no cp437 code: dropped
      {{"\xf0\x9f\x98\x80x"}, {ch('x')}},  // an emoji, dropped
      {{"\xffx"}, {ch('x')}},         // a byte that starts nothing
      {{"\xc3x"}, {ch('x')}},         // a broken sequence
  });
}
// clang-format on

// clang-format off
TEST(KeyDecoder, AltPrefix) {
  check(TermFamily::Xterm, {
      {{"\x1b" "a"}, {ext(30)}},
      {{"\x1bQ"}, {ext(16)}},  // Alt+Shift+Q is Alt+Q
      {{"\x1bm"}, {ext(50)}},
      {{"\x1bl"}, {ext(38)}},
      {{"\x1b" "1"}, {ext(120)}},
      {{"\x1b" "0"}, {ext(129)}},
      {{"\x1b-"}, {ext(130)}},
      {{"\x1b="}, {ext(131)}},
      {{"\x1b\x7f"}, {ext(14)}},  // Alt+Backspace
      {{"\x1b\r"}, {ext(28)}},    // Alt+Enter
      {{"\x1b\x1b"}, {ext(1)}},   // Alt+Esc
      {{"\x1bO"}, {ext(24)}},     // Alt+O, once no sequence follows
      {{"\x1b,"}, {ch(27), ch(',')}},  // no Alt code on the PC: Esc, then the key
      {{"\x1b["}, {ch(27), ch('[')}},
  });
}
// clang-format on

// clang-format off
TEST(KeyDecoder, XtermNormalCursorKeys) {
  check(TermFamily::Xterm, {
      {{"\x1b[A"}, {ext(72)}},    {{"\x1b[B"}, {ext(80)}},    {{"\x1b[C"}, {ext(77)}},
      {{"\x1b[D"}, {ext(75)}},    {{"\x1b[H"}, {ext(71)}},    {{"\x1b[F"}, {ext(79)}},
      {{"\x1b[2~"}, {ext(82)}},   {{"\x1b[3~"}, {ext(83)}},   {{"\x1b[5~"}, {ext(73)}},
      {{"\x1b[6~"}, {ext(81)}},   {{"\x1b[Z"}, {ext(15)}},    // Shift+Tab
      {{"\x1bOP"}, {ext(59)}},    {{"\x1bOQ"}, {ext(60)}},    {{"\x1bOR"}, {ext(61)}},
      {{"\x1bOS"}, {ext(62)}},    {{"\x1b[15~"}, {ext(63)}},  {{"\x1b[17~"}, {ext(64)}},
      {{"\x1b[18~"}, {ext(65)}},  {{"\x1b[19~"}, {ext(66)}},  {{"\x1b[20~"}, {ext(67)}},
      {{"\x1b[21~"}, {ext(68)}},  {{"\x1b[23~"}, {ext(133)}}, {{"\x1b[24~"}, {ext(134)}},
      // Ctrl
      {{"\x1b[1;5D"}, {ext(115)}}, {{"\x1b[1;5C"}, {ext(116)}}, {{"\x1b[1;5F"}, {ext(117)}},
      {{"\x1b[6;5~"}, {ext(118)}}, {{"\x1b[1;5H"}, {ext(119)}}, {{"\x1b[5;5~"}, {ext(132)}},
      {{"\x1b[1;5A"}, {ext(141)}}, {{"\x1b[1;5B"}, {ext(145)}}, {{"\x1b[2;5~"}, {ext(146)}},
      {{"\x1b[3;5~"}, {ext(147)}},
      // Alt, Shift (no Shift code for cursor keys: the plain one)
      {{"\x1b[1;3A"}, {ext(152)}}, {{"\x1b[3;3~"}, {ext(163)}}, {{"\x1b[1;2A"}, {ext(72)}},
      {{"\x1b[1;7D"}, {ext(155)}},  // Ctrl+Alt: Alt wins
      // Function keys with modifiers
      {{"\x1b[1;2P"}, {ext(84)}},   {{"\x1b[1;5P"}, {ext(94)}},   {{"\x1b[1;3P"}, {ext(104)}},
      {{"\x1b[1;2S"}, {ext(87)}},   {{"\x1b[15;2~"}, {ext(88)}},  {{"\x1b[21;5~"}, {ext(103)}},
      {{"\x1b[23;2~"}, {ext(135)}}, {{"\x1b[24;5~"}, {ext(138)}}, {{"\x1b[23;3~"}, {ext(139)}},
      {{"\x1b[24;3~"}, {ext(140)}},
      {{"\x1bO2P"}, {ext(84)}},     // older terminals put the modifier after SS3
      {{"\x1b[27;5;13~"}, {ch(10)}},  // modifyOtherKeys: Ctrl+Enter
      {{"\x1b[25~"}, {bare()}},     // F13: a press with no PC code
  });
}
// clang-format on

// clang-format off
TEST(KeyDecoder, XtermApplicationCursorKeys) {
  check(TermFamily::Xterm, {
      {{"\x1bOA"}, {ext(72)}}, {{"\x1bOB"}, {ext(80)}}, {{"\x1bOC"}, {ext(77)}},
      {{"\x1bOD"}, {ext(75)}}, {{"\x1bOH"}, {ext(71)}}, {{"\x1bOF"}, {ext(79)}},
      {{"\x1bOM"}, {ch(13)}},  // keypad Enter
  });
}
// clang-format on

// clang-format off
TEST(KeyDecoder, Vt220) {
  check(TermFamily::Xterm, {
      {{"\x1b[1~"}, {ext(71)}},  {{"\x1b[4~"}, {ext(79)}},  {{"\x1b[11~"}, {ext(59)}},
      {{"\x1b[12~"}, {ext(60)}}, {{"\x1b[13~"}, {ext(61)}}, {{"\x1b[14~"}, {ext(62)}},
  });
}
// clang-format on

// clang-format off
TEST(KeyDecoder, Rxvt) {
  check(TermFamily::Rxvt, {
      {{"\x1b[7~"}, {ext(71)}},   {{"\x1b[8~"}, {ext(79)}},   {{"\x1b[11~"}, {ext(59)}},
      {{"\x1bOd"}, {ext(115)}},   {{"\x1bOc"}, {ext(116)}},   {{"\x1bOa"}, {ext(141)}},
      {{"\x1b[d"}, {ext(75)}},    // Shift+Left
      {{"\x1b[7^"}, {ext(119)}},  {{"\x1b[8^"}, {ext(117)}},  {{"\x1b[5^"}, {ext(132)}},
      {{"\x1b[6^"}, {ext(118)}},  {{"\x1b[2^"}, {ext(146)}},  {{"\x1b[11^"}, {ext(94)}},
      {{"\x1b[23$"}, {ext(135)}}, {{"\x1b[24^"}, {ext(138)}}, {{"\x1b[2@"}, {ext(146)}},
      {{"\x1b[25~"}, {ext(86)}},  {{"\x1b[34~"}, {ext(93)}},  // Shift+F3, Shift+F10
      {{"\x1b\x1b[A"}, {ext(152)}},  // Alt+Up
      {{"\x1b\x1b[5~"}, {ext(153)}}, // Alt+PgUp
  });
}
// clang-format on

// clang-format off
TEST(KeyDecoder, LinuxConsole) {
  check(TermFamily::Linux, {
      {{"\x1b[[A"}, {ext(59)}}, {{"\x1b[[B"}, {ext(60)}}, {{"\x1b[[E"}, {ext(63)}},
      {{"\x1b[17~"}, {ext(64)}}, {{"\x1b[1~"}, {ext(71)}}, {{"\x1b[4~"}, {ext(79)}},
      {{"\x1b[A"}, {ext(72)}},  {{"\x1b[25~"}, {ext(84)}}, {{"\x1b[34~"}, {ext(91)}},
  });
}
// clang-format on

// clang-format off
TEST(KeyDecoder, TmuxAndScreen) {
  // tmux and screen translate keys into xterm's forms with vt220's Home/End.
  check(familyOf("tmux-256color"), {
      {{"\x1b[1~"}, {ext(71)}},    {{"\x1b[4~"}, {ext(79)}},    {{"\x1bOA"}, {ext(72)}},
      {{"\x1b[1;5D"}, {ext(115)}}, {{"\x1b[1;5C"}, {ext(116)}}, {{"\x1b[6;5~"}, {ext(118)}},
      {{"\x1bOP"}, {ext(59)}},     {{"\x1b[1;2Q"}, {ext(85)}},  {{"\x1b" "b"}, {ext(48)}},
  });
}
// clang-format on

// clang-format off
TEST(KeyDecoder, KittyCsiU) {
  check(TermFamily::Xterm, {
      {{"\x1b[97u"}, {ch('a')}},
      {{"\x1b[97;2u"}, {ch('A')}},
      {{"\x1b[97:65;2u"}, {ch('A')}},          // with the shifted key
      {{"\x1b[49:33;2u"}, {ch('!')}},
      {{"\x1b[97;65u"}, {ch('A')}},            // Caps Lock
      {{"\x1b[97;;97u"}, {ch('a')}},           // with its text
      {{"\x1b[233;;233u"}, {ch(130)}},         // é typed as text
      {{"\x1b[20320;;20320u"}, {}},            // text outside cp437
      {{"\x1b[97;5u"}, {ch(1)}},               // Ctrl+A
      {{"\x1b[99;6u"}, {ch(3)}},               // Ctrl+Shift+C
      {{"\x1b[1089::99;5u"}, {ch(3)}},         // Ctrl+С on a Cyrillic layout: its base key
      {{"\x1b[97;3u"}, {ext(30)}},             // Alt+A
      {{"\x1b[49;3u"}, {ext(120)}},            // Alt+1
      {{"\x1b[27u"}, {ch(27)}},                // Esc, unambiguous at last
      {{"\x1b[27;3u"}, {ext(1)}},
      {{"\x1b[13u"}, {ch(13)}},
      {{"\x1b[13;5u"}, {ch(10)}},              // Ctrl+Enter
      {{"\x1b[13;3u"}, {ext(28)}},
      {{"\x1b[9u"}, {ch(9)}},
      {{"\x1b[9;2u"}, {ext(15)}},
      {{"\x1b[9;5u"}, {ext(148)}},
      {{"\x1b[127u"}, {ch(8)}},
      {{"\x1b[127;5u"}, {ch(127)}},            // Ctrl+Backspace, told apart here only
      {{"\x1b[127;3u"}, {ext(14)}},
      {{"\x1b[32u"}, {ch(' ')}},
      {{"\x1b[57399u"}, {ch('0')}},            // keypad 0
      {{"\x1b[57413u"}, {ch('+')}},
      {{"\x1b[57414u"}, {ch(13)}},             // keypad Enter
      {{"\x1b[57417u"}, {ext(75)}},            // keypad Left
      {{"\x1b[57362;5u"}, {ch(3)}},            // Ctrl+Pause is Ctrl+Break
      {{"\x1b[A"}, {ext(72)}},
      {{"\x1b[1;5:1D"}, {ext(115)}},           // press
      {{"\x1b[1;1:2A"}, {ext(72)}},            // repeat
      {{"\x1b[1;1:3A"}, {}},                   // release: ignored
      {{"\x1b[97;1:2u"}, {ch('a')}},
      {{"\x1b[97;1:3u"}, {}},
      {{"\x1b[P"}, {ext(59)}},  {{"\x1b[13~"}, {ext(61)}}, {{"\x1b[1;2S"}, {ext(87)}},
      {{"\x1b[57441;2u"}, {bare()}},           // Shift alone
      {{"\x1b[57442;5:2u"}, {}},               // Ctrl held: its repeats end nothing
      {{"\x1b[57442;1:3u"}, {}},
      {{"\x1b[57358;65u"}, {bare()}},          // Caps Lock
      {{"\x1b[57376u"}, {bare()}},             // F13
  });
}
// clang-format on

// What each terminal was seen to send under Xvfb with its default settings,
// started with an empty HOME (tests/terminals/). "kp" marks keypad-transmit
// mode, which the terminal host asks for at start. Each row is named after
// the terminal that sends it, and decoded as that terminal's TERM says.
struct Captured {
  const char* terminal;
  const char* term;
  const char* key;
  std::string bytes;
  std::vector<KeyEvent> want;
};

// clang-format off
const Captured kCaptured[] = {
    {"xterm 379",        "xterm",                 "kp Enter",          "\x1bOM",    {ch(13)}},
    {"xterm 379",        "xterm",                 "kp Home",           "\x1bOH",    {ext(71)}},
    {"xterm 379",        "xterm",                 "kp End",            "\x1bOF",    {ext(79)}},
    {"xterm 379",        "xterm",                 "kp Up",             "\x1bOA",    {ext(72)}},
    {"xterm 379",        "xterm",                 "kp keypad 5",       "\x1bOE",    {bare()}},
    {"xterm 379",        "xterm",                 "kp keypad +",       "\x1bOk",    {ch('+')}},
    {"xterm 379",        "xterm",                 "kp Alt+5",          "\x1b" "5",  {ext(124)}},
    {"xterm 379",        "xterm",                 "kp Alt+x",          "\x1bx",     {ext(45)}},
    {"xterm 379",        "xterm",                 "8-bit meta Alt+5",  "\xc2\xb5", {ch(230)}},  // µ, in cp437
    {"xterm 379",        "xterm",                 "8-bit meta Alt+x",  "\xc3\xb8", {}},         // ø, not in cp437
    {"st 0.9",           "st-256color",           "Insert",            "\x1b[4h",   {ext(82)}},
    {"st 0.9",           "st-256color",           "Delete",            "\x1b[P",    {ext(83)}},
    {"st 0.9",           "st-256color",           "Ctrl+End",          "\x1b[J",    {ext(117)}},
    {"st 0.9",           "st-256color",           "Shift+End",         "\x1b[K",    {ext(79)}},
    {"st 0.9",           "st-256color",           "Shift+Delete",      "\x1b[2K",   {ext(83)}},
    {"st 0.9",           "st-256color",           "Ctrl+Delete",       "\x1b[M",    {ext(147)}},
    {"st 0.9",           "st-256color",           "Ctrl+Insert",       "\x1b[L",    {ext(146)}},
    {"st 0.9",           "st-256color",           "Shift+Home",        "\x1b[2J",   {ext(71)}},
    {"st 0.9",           "st-256color",           "Home, Ctrl+Home",   "\x1b[H",    {ext(71)}},
    {"st 0.9",           "st-256color",           "keypad 5",          "\x1b[E",    {bare()}},
    {"st 0.9",           "st-256color",           "F1",                "\x1bOP",    {ext(59)}},
    {"st 0.9",           "st-256color",           "Shift+F1",          "\x1b[1;2P", {ext(84)}},
    {"st 0.9",           "st-256color",           "kp Insert",         "\x1b[2~",   {ext(82)}},
    {"st 0.9",           "st-256color",           "kp Delete",         "\x1b[3~",   {ext(83)}},
    {"st 0.9",           "st-256color",           "kp Ctrl+End",       "\x1b[1;5F", {ext(117)}},
    {"st 0.9",           "st-256color",           "kp Home",           "\x1b[1~",   {ext(71)}},
    {"st 0.9",           "st-256color",           "Alt+x",             "\x1bx",     {ext(45)}},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "kp Enter",         "\x1bOM",    {ch(13)}},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "kp keypad Del",    "\x1bOn",    {ext(83)}},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "kp keypad Ins",    "\x1bOp",    {ext(82)}},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "kp keypad End",    "\x1bOq",    {ext(79)}},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "kp keypad Home",   "\x1bOw",    {ext(71)}},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "kp keypad 5",      "\x1bOu",    {bare()}},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "kp keypad +",      "\x1bOk",    {ch('+')}},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "Ctrl+End",         "\x1b[8^",   {ext(117)}},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "Ctrl+Up",          "\x1bOa",    {ext(141)}},
    {"rxvt-unicode 9.30", "rxvt-unicode-256color", "F1",               "\x1b[11~",  {ext(59)}},
    {"alacritty 0.11",   "alacritty",             "keypad Enter",      "\n",        {ch(13)}},
    {"alacritty 0.11",   "alacritty",             "kp Home",           "\x1bOH",    {ext(71)}},
    {"alacritty 0.11",   "alacritty",             "Ctrl+End",          "\x1b[1;5F", {ext(117)}},
    {"alacritty 0.11",   "alacritty",             "Delete",            "\x1b[3~",   {ext(83)}},
    {"mlterm 3.9",       "mlterm",                "kp keypad Del",     "\x1bOn",    {ext(83)}},
    {"mlterm 3.9",       "mlterm",                "kp keypad End",     "\x1bOq",    {ext(79)}},
    {"mlterm 3.9",       "mlterm",                "kp keypad +",       "\x1bOk",    {ch('+')}},
    {"mlterm 3.9",       "mlterm",                "keypad Enter",      "\r",        {ch(13)}},
    {"mlterm 3.9",       "mlterm",                "8-bit meta Alt+5",  "\xc2\xb5", {ch(230)}},
    {"mlterm 3.9",       "mlterm",                "kp Alt+5",          "\x1b" "5",  {ext(124)}},
    {"kitty 0.26",       "xterm-kitty",           "kp Home",           "\x1bOH",    {ext(71)}},
    {"kitty 0.26",       "xterm-kitty",           "Ctrl+Home",         "\x1b[1;5H", {ext(119)}},
    {"kitty 0.26",       "xterm-kitty",           "F1",                "\x1bOP",    {ext(59)}},
    {"qterminal 1.2",    "xterm-256color",        "kp keypad 5",       "\x1b[OE",   {bare()}},  // its keytab's slip
    {"qterminal 1.2",    "xterm-256color",        "kp keypad 5 twice", "\x1b[OE\x1b[OE", {bare(), bare()}},
    {"qterminal 1.2",    "xterm-256color",        "kp keypad 5, then 9", "\x1b[OE" "9", {bare(), ch('9')}},
    {"qterminal 1.2",    "xterm-256color",        "kp Ctrl+keypad 5",  "\x1b[1;5E", {bare()}},
    {"qterminal 1.2",    "xterm-256color",        "kp keypad Home",    "\x1bOH",    {ext(71)}},
    {"qterminal 1.2",    "xterm-256color",        "kp keypad Enter",   "\r",        {ch(13)}},
    {"Konsole 22.12",    "xterm-256color",        "kp keypad 5",       "\x1b[E",    {bare()}},
    {"Konsole 22.12",    "xterm-256color",        "kp keypad Del",     "\x1b[3~",   {ext(83)}},
    {"GNOME Terminal 3.46", "xterm-256color",     "kp keypad 5",       "\x1bOE",    {bare()}},
    {"GNOME Terminal 3.46", "xterm-256color",     "kp keypad Enter",   "\x1bOM",    {ch(13)}},
    {"screen 4.9 in xterm", "screen",             "kp keypad Home",    "\x1b[1~",   {ext(71)}},
    {"tmux 3.3 in xterm", "screen",               "kp keypad Ctrl+End", "\x1b[1;5F", {ext(117)}},
};
// clang-format on

TEST(KeyDecoder, WhatRealTerminalsSend) {
  for (const Captured& c : kCaptured) {
    SCOPED_TRACE(std::string(c.terminal) + ": " + c.key);
    const auto got = decode(familyOf(c.term), {c.bytes});
    EXPECT_EQ(got, c.want) << "got " << show(got) << " want " << show(c.want);
  }
}

// The rows that one terminal needs read another's way elsewhere: CSI P stays
// F1 (kitty sends it so), LF stays Ctrl+J, CSI J is nothing.
// clang-format off
TEST(KeyDecoder, OneTerminalsRowsStayItsOwn) {
  check(TermFamily::Xterm, {
      {{"\x1b[P"}, {ext(59)}},
      {{"\n"}, {ch(10)}},
      {{"\x1b[J\x1b[4h\x1b[M"}, {}},
  });
  check(TermFamily::Rxvt, {{{"\n"}, {ch(10)}}, {{"\x1b[P"}, {ext(59)}}});
  check(TermFamily::Mlterm, {{{"\n"}, {ch(10)}}});
  check(TermFamily::St, {{{"\n"}, {ch(10)}}});
}
// clang-format on

// Once alacritty speaks the kitty protocol its keypad Enter says so, and LF
// is Ctrl+J again.
TEST(KeyDecoder, AlacrittyWithTheKittyProtocolKeepsCtrlJ) {
  KeyDecoder d(TermFamily::Alacritty);
  d.feed("\n\x1b[?1u\n", 0);
  EXPECT_EQ(next(d), ch(13));
  EXPECT_EQ(next(d), ch(10));
}

TEST(KeyDecoder, TermNamesTheFamily) {
  const std::pair<const char*, TermFamily> cases[] = {
      {"xterm", TermFamily::Xterm},        {"xterm-256color", TermFamily::Xterm},
      {"xterm-kitty", TermFamily::Xterm},  {"tmux-256color", TermFamily::Xterm},
      {"screen", TermFamily::Xterm},       {"", TermFamily::Xterm},
      {"linux", TermFamily::Linux},        {"rxvt-unicode-256color", TermFamily::Rxvt},
      {"st-256color", TermFamily::St},     {"st", TermFamily::St},
      {"stterm-256color", TermFamily::St}, {"alacritty", TermFamily::Alacritty},
      {"mlterm", TermFamily::Mlterm},      {"screen.st", TermFamily::Xterm},
      {"sun", TermFamily::Xterm},          {"stupid", TermFamily::Xterm},
  };
  for (const auto& [term, family] : cases) EXPECT_EQ(familyOf(term), family) << term;
}

// clang-format off
TEST(KeyDecoder, SplitReads) {
  check(TermFamily::Xterm, {
      {{"\x1b", "[A"}, {ext(72)}},
      {{"\x1b[", "1;5D"}, {ext(115)}},
      {{"\x1b[1;", "5", "D"}, {ext(115)}},
      {{"\x1bO", "P"}, {ext(59)}},
      {{"\x1b", "a"}, {ext(30)}},
      {{"\xc3", "\xa9"}, {ch(130)}},
      {{"\xe2\x95", "\x94"}, {ch(201)}},
      {{"\x1b[97;", "5u"}, {ch(1)}},
      {{"\x1b\x1b", "[A"}, {ext(152)}},
      {{"x\x1b[", "Bx"}, {ch('x'), ext(80), ch('x')}},
      {{"\x1b[20", "0~hi\x1b[2", "01~!"}, {KeyEvent::paste(), ch('!')}},
      {{"\x1b[O", "E9"}, {bare(), ch('9')}},    // qterminal's keypad 5
      {{"\x1b[O", " "}, {ch(' ')}},             // a focus report, then a space
  });
  check(TermFamily::Linux, {{{"\x1b[", "[", "B"}, {ext(60)}}});
}
// clang-format on

TEST(KeyDecoder, LoneEscTimesOut) {
  KeyDecoder d;
  d.feed("\x1b", 100);
  EXPECT_FALSE(d.hasKey());
  ASSERT_TRUE(d.deadline().has_value());
  EXPECT_LE(*d.deadline() - 100, 50);
  d.expire(*d.deadline() - 1);
  EXPECT_FALSE(d.hasKey());
  d.expire(*d.deadline());
  EXPECT_EQ(next(d), ch(27));
  EXPECT_FALSE(d.deadline().has_value());
}

TEST(KeyDecoder, EscThenLateBytesAreSeparateKeys) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  d.feed("[A", 200);  // far too late to be one sequence
  std::vector<KeyEvent> got;
  while (auto in = d.nextKey()) got.push_back(in->key);
  EXPECT_EQ(got, (std::vector<KeyEvent>{ch(27), ch('['), ch('A')}));
}

TEST(KeyDecoder, UnfinishedSequenceTimesOutAsTyped) {
  KeyDecoder d;
  d.feed("\x1b[1;", 0);
  d.expire(1000);
  std::vector<KeyEvent> got;
  while (auto in = d.nextKey()) got.push_back(in->key);
  EXPECT_EQ(got, (std::vector<KeyEvent>{ch(27), ch('['), ch('1'), ch(';')}));
}

// What the decoder has given, a paste shown as its text in braces.
std::string drained(KeyDecoder& d) {
  std::string out;
  while (auto in = d.nextKey()) {
    if (in->key.kind == KeyEvent::Kind::Paste) {
      out += '{';
      out += in->paste;
      out += '}';
    } else {
      out += show({in->key});
    }
  }
  return out;
}

std::string pastes(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes, 0);
  return drained(d);
}

TEST(KeyDecoder, BracketedPasteArrivesAsOneUnit) {
  struct {
    std::string_view bytes;
    std::string want;
  } cases[] = {
      {"\x1b[200~ab\x1b[201~", "{ab}"},
      // A line end is one Enter, whether CR, LF or CR LF.
      {"\x1b[200~1\r\n2\n3\r4\x1b[201~", "{1\r2\r3\r4}"},
      {"\x1b[200~\xc3\xa9\t\x1b[201~", "{\x82\t}"},
      // Keys inside a paste are text, and control bytes are dropped.
      {"\x1b[200~\x1b[A\x03\x7fz\x1b[201~", "{[Az}"},
      {"a\x1b[200~x\x1b[201~\x1b[A", "ch 97; {x}ext 72; "},
      {"\x1b[200~\x1b[201~", "{}"},  // empty, and still a press
      {"\x1b[200~a\x1b[201~\x1b[200~b\x1b[201~", "{a}{b}"},
  };
  for (const auto& c : cases) EXPECT_EQ(pastes(c.bytes), c.want) << c.want;
}

// A paste waits for its end marker while its bytes keep coming; once none
// has come for kPasteQuiet it ends with what it holds, and keys are keys
// again. Each row: bytes at their times, then the decoder expired at `end`.
TEST(KeyDecoder, APasteEndsWhenItsStreamGoesQuiet) {
  static_assert(KeyDecoder::kPasteQuiet == 1000);
  struct Feed {
    KeyDecoder::Millis at;
    std::string_view bytes;
  };
  struct {
    std::vector<Feed> feeds;
    KeyDecoder::Millis end;
    std::string want;
  } cases[] = {
      {{{0, "\x1b[200~ab"}}, 999, ""},
      {{{0, "\x1b[200~ab"}}, 1000, "{ab}"},
      // Ctrl+C and Enter after the silence act as keys.
      {{{0, "\x1b[200~ab"}, {1000, "\x03\r"}}, 1000, "{ab}ch 3; ch 13; "},
      // The silence counts from the last byte, not from the start.
      {{{0, "\x1b[200~a"}, {900, "b"}, {1800, "c"}}, 2799, ""},
      {{{0, "\x1b[200~a"}, {900, "b"}, {1800, "c"}, {2799, "\x1b[201~"}}, 2799, "{abc}"},
      // Split across reads, an end marker that comes in time still ends it.
      {{{0, "\x1b[200~abc\x1b[20"}, {999, "1~x"}}, 5000, "{abc}ch 120; "},
      // What was held back as maybe an end marker, or as a character cut
      // short, is the paste's: an Esc there must not erase an entry.
      {{{0, "\x1b[200~ab\x1b[20"}, {1000, "x"}}, 1000, "{ab[20}ch 120; "},
      {{{0, "\x1b[200~ab\xc3"}}, 1000, "{ab}"},
      // The end marker that comes too late is no key.
      {{{0, "\x1b[200~a"}, {5000, "\x1b[201~z"}}, 5000, "{a}ch 122; "},
      // A new paste after the quiet one is a paste of its own.
      {{{0, "\x1b[200~a"}, {1000, "\x1b[200~b\x1b[201~"}}, 1000, "{a}{b}"},
      // A paste that starts behind a sequence held back until its Esc
      // timeout goes quiet from when its bytes came.
      {{{0, "\x1b[\r\x1b[200~ab"}}, 999, "ch 27; ch 91; ch 13; "},
      {{{0, "\x1b[\r\x1b[200~ab"}}, 1000, "ch 27; ch 91; ch 13; {ab}"},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    for (const Feed& f : c.feeds) d.feed(f.bytes, f.at);
    d.expire(c.end);
    EXPECT_EQ(drained(d), c.want) << c.want;
  }
}

// The wait for a quiet paste is a deadline, so a host blocks until then and
// no longer, and never spins.
TEST(KeyDecoder, AQuietPasteIsADeadline) {
  KeyDecoder d;
  d.feed("\x1b[200~a", 100);
  EXPECT_EQ(d.deadline(), 1100);
  EXPECT_EQ(d.blockFor(600.0, std::nullopt), 500.0);
  EXPECT_EQ(d.blockFor(600.0, 200.0), 200.0);
  d.feed("b", 700);
  EXPECT_EQ(d.blockFor(700.0, std::nullopt), 1000.0);
  d.expire(1700);
  EXPECT_EQ(d.nextKey(), Input::pasted("ab"));
  EXPECT_FALSE(d.deadline().has_value());
  EXPECT_EQ(d.blockFor(1700.0, std::nullopt), std::nullopt);
}

TEST(KeyDecoder, AHugePasteKeepsOnlyWhatAnyEntryCouldUse) {
  KeyDecoder d;
  d.feed("\x1b[200~", 0);
  const std::string chunk(4096, 'x');
  for (int i = 0; i < 256; ++i) d.feed(chunk, i);  // 1 MiB
  d.feed("\x1b[201~q", 300);
  EXPECT_EQ(d.nextKey(), Input::pasted(std::string(KeyDecoder::kPasteKeep, 'x')));
  EXPECT_EQ(next(d), ch('q'));
}

TEST(KeyDecoder, RepliesAreNotKeys) {
  KeyDecoder d;
  d.feed("a\x1b[?31ub\x1b[?2026;2$y\x1b[?62;22c\x1b]10;rgb:0000/0000/0000\x1b\\c\x1b]12;#aaaaaa\a", 0);
  EXPECT_EQ(next(d), ch('a'));
  EXPECT_EQ(next(d), ch('b'));
  EXPECT_EQ(next(d), ch('c'));
  EXPECT_FALSE(d.nextKey());
  EXPECT_EQ(d.nextReply(), (TermReply{TermReply::Kind::KittyFlags, 0, 31, {}}));
  EXPECT_EQ(d.nextReply(), (TermReply{TermReply::Kind::ModeState, 2026, 2, {}}));
  EXPECT_EQ(d.nextReply(), (TermReply{TermReply::Kind::DeviceAttributes, 0, 62, {}}));
  EXPECT_EQ(d.nextReply(), (TermReply{TermReply::Kind::Colour, 10, 0, "rgb:0000/0000/0000"}));
  EXPECT_EQ(d.nextReply(), (TermReply{TermReply::Kind::Colour, 12, 0, "#aaaaaa"}));
  EXPECT_FALSE(d.nextReply());
}

// A colour answer split across reads waits for its end; Esc and ] typed
// (Alt+] on most keyboards) are still keys once the time is out, and an
// answer cut short by another sequence does not swallow it.
// clang-format off
TEST(KeyDecoder, ColourAnswersAreNotKeys) {
  check(TermFamily::Mlterm, {
      {{"\x1b]10;rgb:", "0000/0000/0000\x1b", "\\x"}, {ch('x')}},
      {{"\x1b]"}, {ch(27), ch(']')}},
      {{"\x1b]10;rgb\x1b[A"}, {ext(72)}},
      {{"\x1b]x;y\ax"}, {ch('x')}},
      {{"\x1b]" + std::string(256, '1') + "x"}, {ch('x')}},  // a runaway is dropped at 256 bytes
  });
}
// clang-format on

TEST(KeyDecoder, GarbageNeverSticks) {
  // Whatever arrives, once time is out nothing is held back, not even a paste.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder d;
    std::string bytes;
    for (int i = 0; i < 24; ++i) {
      seed = seed * 1103515245 + 12345;
      const char pick[] = "\x1b[O;:0123456789~u$^@?ABCDPZ]\a\\\x7f\xc3\xa9\xe2";
      bytes += pick[(seed >> 16) % (sizeof pick - 1)];
    }
    d.feed(bytes, 0);
    d.expire(1000);  // a paste too has gone quiet by then
    EXPECT_FALSE(d.deadline().has_value()) << round;
    while (d.nextKey()) {
    }
  }
}

}  // namespace
}  // namespace keltun
