#pragma once
// A Linux console font (PSF1 or PSF2, plain or gzipped): glyph bitmaps and
// the Unicode table that says which code points each glyph draws.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace keltun::shot {

class Font {
 public:
  // Throws std::runtime_error with the reason when the file is not a font.
  static Font load(const std::filesystem::path& path);
  static Font parse(const std::string& bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  int glyphCount() const { return count_; }
  bool hasUnicodeTable() const { return !unicode_.empty(); }

  // The glyph that draws code point `cp`; -1 when the table has none. A font
  // without a table is taken to be laid out in code page 437 order.
  int glyphFor(char32_t cp) const;
  // Pixel (x, y) of glyph `g`, x from the left.
  bool pixel(int g, int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  int count_ = 0;
  int rowBytes_ = 0;
  int glyphBytes_ = 0;
  std::vector<std::uint8_t> bitmaps_;
  std::unordered_map<char32_t, int> unicode_;
};

// The gunzipped contents of a file, or the file as it is when not gzipped.
std::string readMaybeGzipped(const std::filesystem::path& path);

// Which glyph of the font draws each cp437 code. Throws when the font lacks
// any of them, naming the first few.
std::array<int, 256> cp437Glyphs(const Font& font);

}  // namespace keltun::shot
