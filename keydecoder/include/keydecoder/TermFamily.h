#pragma once
// The few places where terminals disagree on the same bytes, or want to be
// spoken to differently. The one reading of TERM: the decoder, the renderer
// and the terminal host all go by it.

#include <cstdint>
#include <string_view>

namespace keltun {

enum class TermFamily : std::uint8_t {
  Xterm,      // xterm and everything that copies it: tmux, screen, kitty, VTE, ...
  Rxvt,       // CSI 25~..34~ are Shift+F3..F10
  Linux,      // the console: CSI [A..[E are F1-F5, CSI 25~..34~ Shift+F1..F8
  St,         // outside keypad mode: CSI 4h Ins, CSI P Del, CSI J Ctrl+End
  Alacritty,  // keypad Enter sends LF, as Ctrl+J does
  Mlterm,     // draws the cursor in the default foreground
};

TermFamily familyOf(std::string_view term);

}  // namespace keltun
