#pragma once
// cp437 bytes as readable UTF-8 glyphs and back, for expectations written as
// glyphs. The program itself converts only whole frames (host/FrameText.h).

#include <optional>
#include <string>
#include <string_view>

namespace keltun::kit {

// cp437 bytes as their glyphs (0 and 255 as blanks).
std::string glyphText(std::string_view bytes);

// The cp437 bytes of UTF-8 text; nothing when a glyph has no code.
std::optional<std::string> cp437Bytes(std::string_view utf8);

}  // namespace keltun::kit
