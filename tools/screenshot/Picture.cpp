/*
 * Draws a text frame into a buffer of palette indices, one byte a pixel, and saves such a buffer
 * as a PNG. Colours stay indices until writePng() attaches the palette, so render() never deals
 * with RGB values. The glyph array must come from the same font that is passed with it, because
 * its numbers are used to look up that font's pixels.
 */
#include "Picture.h"

#include <png.h>

#include <stdexcept>

namespace keltun::shot {

Picture render(const Frame& frame, const Font& font, const std::array<int, 256>& glyphs) {
  const int cw = font.width();
  const int ch = font.height();
  Picture pic;
  pic.width = kCols * cw;
  pic.height = kRows * ch;
  pic.pixels.assign(static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height), 0);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell cell = frame.at(r, c);
      const auto fg = static_cast<std::uint8_t>(cell.foreground());
      const auto bg = static_cast<std::uint8_t>(cell.background());  // bit 7 blinks, shown steady
      const int g = glyphs[cell.ch];
      // The hardware cursor covers the bottom two scan lines, or the bottom
      // half in insert mode, in the cell's own foreground colour.
      int cursorFrom = ch;
      // Left at ch, cursorFrom lies below the last scan line and no cursor is drawn. With 16 lines
      // the underline starts at 14 and the half block at 8.
      if (frame.cursorVisible && frame.cursorRow == r && frame.cursorCol == c)
        cursorFrom = frame.cursorShape == CursorShape::HalfBlock ? ch / 2 : ch - 2;
      for (int y = 0; y < ch; ++y) {
        std::uint8_t* line =
            &pic.pixels[static_cast<std::size_t>((r - 1) * ch + y) * static_cast<std::size_t>(pic.width) +
                        static_cast<std::size_t>((c - 1) * cw)];
        for (int x = 0; x < cw; ++x) line[x] = (y >= cursorFrom || font.pixel(g, x, y)) ? fg : bg;
      }
    }
  }
  return pic;
}

void writePng(const std::filesystem::path& path, const Picture& pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pic.width);
  image.height = static_cast<png_uint_32>(pic.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = kVgaPalette.size();  // 16 entries: written 4 bits a pixel
  // Three bytes an entry, in R, G, B order to match the format above: colour 6 fills bytes 18 to
  // 20.
  std::array<std::uint8_t, std::size_t{3} * 16> colormap{};
  for (std::size_t i = 0; i < kVgaPalette.size(); ++i) {
    colormap[3 * i] = kVgaPalette[i].r;
    colormap[3 * i + 1] = kVgaPalette[i].g;
    colormap[3 * i + 2] = kVgaPalette[i].b;
  }
  if (!png_image_write_to_file(&image, path.c_str(), 0, pic.pixels.data(), pic.width, colormap.data())) {
    const std::string why = image.message;
    png_image_free(&image);
    throw std::runtime_error("cannot write " + path.string() + ": " + why);
  }
}

}  // namespace keltun::shot
