#pragma once
// Every escape sequence the terminal host sends, by what it does.

#include <string_view>

namespace keltun::esc {

inline constexpr std::string_view kCsi = "\x1b[";
inline constexpr std::string_view kResetPen = "\x1b[0m";
inline constexpr std::string_view kHomeAndClear = "\x1b[H\x1b[2J";
inline constexpr std::string_view kFullScrollRegion = "\x1b[r";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";

// DEC mode 2026: the terminal shows a frame only once it is complete.
inline constexpr int kSyncMode = 2026;
inline constexpr std::string_view kSyncBegin = "\x1b[?2026h";
inline constexpr std::string_view kSyncEnd = "\x1b[?2026l";

inline constexpr std::string_view kPasteOn = "\x1b[?2004h";
inline constexpr std::string_view kPasteOff = "\x1b[?2004l";

// Kitty keyboard flags: disambiguate (1), event types (2), alternate keys
// (4), every key as an escape code (8), the text it types (16).
inline constexpr std::string_view kKittyPush = "\x1b[>31u";
inline constexpr std::string_view kKittyPop = "\x1b[<u";

// Keypad-transmit mode (terminfo's smkx and rmkx): application cursor keys
// and keypad, the forms every terminal sends alike. The Linux console has
// none: there its keypad would send SS3 forms even with NumLock on.
inline constexpr std::string_view kKeypadOn = "\x1b[?1h\x1b=";
inline constexpr std::string_view kKeypadOff = "\x1b[?1l\x1b>";

// DEC mode 1036: Alt (Meta) as Esc + key, not as the 8th bit, which xterm and
// mlterm send as UTF-8 by default.
inline constexpr int kMetaEscMode = 1036;
inline constexpr std::string_view kMetaEscOn = "\x1b[?1036h";
inline constexpr std::string_view kMetaEscOff = "\x1b[?1036l";
// The same for the terminal around tmux or GNU screen, which keep 1036 to
// themselves: passed through to it (tmux only with allow-passthrough on),
// saved and restored there (XTSAVE, XTRESTORE), as its state is not asked.
inline constexpr std::string_view kScreenMetaEscOn = "\x1bP\x1b[?1036s\x1b[?1036h\x1b\\";
inline constexpr std::string_view kScreenMetaEscBack = "\x1bP\x1b[?1036r\x1b\\";
inline constexpr std::string_view kTmuxMetaEscOn = "\x1bPtmux;\x1b\x1b[?1036s\x1b\x1b[?1036h\x1b\\";
inline constexpr std::string_view kTmuxMetaEscBack = "\x1bPtmux;\x1b\x1b[?1036r\x1b\\";

// The cursor in the VGA light grey that the text mode's cursor takes over
// black cells (OSC 12), and where a terminal draws it in the default
// foreground instead (mlterm), that colour (OSC 10); then their resets.
inline constexpr std::string_view kCursorColour = "\x1b]12;rgb:aa/aa/aa\a";
inline constexpr std::string_view kCursorColourReset = "\x1b]112\a";
inline constexpr std::string_view kForegroundColour = "\x1b]10;rgb:aa/aa/aa\a";
inline constexpr std::string_view kForegroundColourReset = "\x1b]110\a";
// mlterm 3.9 knows no OSC 110, so its foreground is asked first and set back.
inline constexpr std::string_view kAskForeground = "\x1b]10;?\a";
inline constexpr std::string_view kOsc = "\x1b]";
inline constexpr int kForegroundOsc = 10;

// Queries answered in the input stream; DA1 last, as everyone answers it.
// The meta mode is asked before it is set, so that the answer is the
// caller's setting.
inline constexpr std::string_view kQueries = "\x1b[?u\x1b[?2026$p\x1b[?1036$p\x1b[c";
inline constexpr std::string_view kAskDa1 = "\x1b[c";

// Cursor shapes: DECSCUSR, and the Linux console's own, which would print
// the final byte of DECSCUSR as a character.
inline constexpr std::string_view kCursorBlock = "\x1b[1 q";      // blinking block
inline constexpr std::string_view kCursorUnderline = "\x1b[3 q";  // blinking underline
inline constexpr std::string_view kCursorOwn = "\x1b[0 q";        // the terminal's default
inline constexpr std::string_view kLinuxCursorHalf = "\x1b[?4c";  // the lower half
inline constexpr std::string_view kLinuxCursorUnderline = "\x1b[?2c";
inline constexpr std::string_view kLinuxCursorOwn = "\x1b[?0c";

}  // namespace keltun::esc
