#pragma once
// A text screen drawn the way a VGA card draws it: one font glyph per cell,
// the sixteen-colour palette, blinking cells shown steady.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Font.h"
#include "host/Host.h"

namespace keltun::shot {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The palette of the text colours 0-15.
inline constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Which glyph of the font draws each cp437 code. Throws when the font lacks
// any of them, naming the first few.
std::array<int, 256> cp437Glyphs(const Font& font);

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
