#pragma once
// A text screen drawn the way a VGA card draws it: one font glyph per cell,
// the sixteen-colour palette, blinking cells shown steady.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Font.h"
#include "host/Host.h"
#include "host/Palette.h"

namespace keltun::shot {

// Palette indices, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture render(const Frame& frame, const Font& font, const std::array<int, 256>& glyphs);

// A 16-entry palette PNG. Throws std::runtime_error on failure.
void writePng(const std::filesystem::path& path, const Picture& picture);

}  // namespace keltun::shot
