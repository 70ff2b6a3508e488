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

// Queries answered in the input stream; DA1 last, as everyone answers it.
inline constexpr std::string_view kQueries = "\x1b[?u\x1b[?2026$p\x1b[c";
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
