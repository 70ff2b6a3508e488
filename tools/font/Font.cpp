/*
 * Turns the bytes of a PSF1 or PSF2 font into a Font that answers for glyph numbers and single
 * pixels. Loading unpacks the file, then parsing picks the format by its magic bytes, copies the
 * bitmaps and fills the code point map from the table behind them. cp437Glyphs() resolves the 256
 * screen codes once, so that drawing only has to index an array. Unusable input ends in
 * std::runtime_error.
 */
#include "Font.h"

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "host/cp437.h"
#include "host/utf8.h"

namespace keltun::shot {

namespace {

// Little-endian whatever the host: read from the highest byte down, 72 B5 4A 86 becomes
// 0x864AB572. The caller must make sure that four bytes exist at `at`.
std::uint32_t le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

[[noreturn]] void bad(const std::string& why) {
  throw std::runtime_error("not a usable console font: " + why);
}

}  // namespace

std::string readMaybeGzipped(const std::filesystem::path& path) {
  gzFile gz = gzopen(path.c_str(), "rb");  // reads plain files as they are
  if (!gz) throw std::runtime_error("cannot open " + path.string());
  std::string out;
  char buf[16384];
  int n;
  while ((n = gzread(gz, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  // gzread returns 0 at the end of the data and a negative number on error, so the last n tells
  // the two apart after the file is closed.
  const bool failed = n < 0;
  gzclose(gz);
  if (failed) throw std::runtime_error("cannot read " + path.string());
  return out;
}

Font Font::load(const std::filesystem::path& path) { return parse(readMaybeGzipped(path)); }

Font Font::parse(const std::string& b) {
  Font f;
  std::size_t tableAt = 0;
  bool utf8Table = false;
  bool hasTable = false;
  if (b.size() >= 4 && static_cast<std::uint8_t>(b[0]) == 0x36 && static_cast<std::uint8_t>(b[1]) == 0x04) {
    const auto mode = static_cast<std::uint8_t>(b[2]);
    f.width_ = 8;
    f.height_ = static_cast<std::uint8_t>(b[3]);
    f.count_ = (mode & 0x01) ? 512 : 256;
    f.rowBytes_ = 1;
    f.glyphBytes_ = f.height_;
    hasTable = (mode & 0x06) != 0;
    // The table follows the glyphs directly: 256 glyphs of 16 bytes put it at 4 + 4096 = 4100.
    tableAt = 4 + static_cast<std::size_t>(f.count_) * static_cast<std::size_t>(f.glyphBytes_);
    if (b.size() < tableAt) bad("glyphs cut short");
    f.bitmaps_.assign(b.begin() + 4, b.begin() + static_cast<std::ptrdiff_t>(tableAt));
  } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572u) {
    const std::uint32_t header = le32(b, 8);
    f.count_ = static_cast<int>(le32(b, 16));
    f.glyphBytes_ = static_cast<int>(le32(b, 20));
    f.height_ = static_cast<int>(le32(b, 24));
    f.width_ = static_cast<int>(le32(b, 28));
    // Rows are padded to whole bytes: 10 pixels take (10 + 7) / 8 = 2.
    f.rowBytes_ = (f.width_ + 7) / 8;
    hasTable = (le32(b, 12) & 1) != 0;
    utf8Table = true;
    // A glyph may be longer than its rows need, since pixel() steps by glyphBytes_, but with a
    // shorter one the last rows would be read from the next glyph.
    if (f.width_ <= 0 || f.height_ <= 0 || f.count_ <= 0 || f.count_ > 65536 ||
        f.glyphBytes_ < f.rowBytes_ * f.height_)
      bad("header out of range");
    tableAt = header + static_cast<std::size_t>(f.count_) * static_cast<std::size_t>(f.glyphBytes_);
    if (header < 32 || b.size() < tableAt) bad("glyphs cut short");
    f.bitmaps_.assign(b.begin() + header, b.begin() + static_cast<std::ptrdiff_t>(tableAt));
  } else {
    bad("neither PSF1 nor PSF2");
  }

  if (!hasTable) return f;
  // Per glyph: code points, then an optional run of combining sequences
  // (which a cell never shows), then the terminator.
  std::size_t at = tableAt;
  // Entries carry no glyph number; their position gives it, so each terminator moves g on by one.
  // A table that ends early leaves the remaining glyphs without code points.
  for (int g = 0; g < f.count_ && at < b.size(); ++g) {
    bool inSequences = false;
    while (at < b.size()) {
      if (utf8Table) {
        const auto c = static_cast<std::uint8_t>(b[at]);
        if (c == 0xFF) {
          ++at;
          break;
        }
        if (c == 0xFE) {
          ++at;
          inSequences = true;
          continue;
        }
        // PSF2 keeps its table as UTF-8.
        const utf8::Decoded d = utf8::decode(std::string_view(b).substr(at));
        at += d.length;
        // When two glyphs claim the same code point, the first keeps it.
        if (d.kind == utf8::Decoded::Kind::Ok && !inSequences) f.unicode_.try_emplace(d.cp, g);
      } else {
        if (at + 1 >= b.size()) {
          at = b.size();
          break;
        }
        const auto v = static_cast<char32_t>(static_cast<std::uint8_t>(b[at]) |
                                             (static_cast<std::uint8_t>(b[at + 1]) << 8));
        at += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) {
          inSequences = true;
          continue;
        }
        if (!inSequences) f.unicode_.try_emplace(v, g);
      }
    }
  }
  return f;
}

int Font::glyphFor(char32_t cp) const {
  if (unicode_.empty()) return -1;
  auto it = unicode_.find(cp);
  return it == unicode_.end() ? -1 : it->second;
}

// The high bit is the leftmost pixel. With 4-byte glyphs and 2-byte rows, pixel (9, 1) of glyph 1
// is byte 4 + 2 + 1 = 7, bit 6. The arguments are not checked and must lie within the font.
bool Font::pixel(int g, int x, int y) const {
  const std::size_t at = static_cast<std::size_t>(g) * static_cast<std::size_t>(glyphBytes_) +
                         static_cast<std::size_t>(y * rowBytes_ + x / 8);
  return (bitmaps_[at] >> (7 - x % 8)) & 1;
}

std::array<int, 256> cp437Glyphs(const Font& font) {
  std::array<int, 256> glyphs{};
  std::string missing;
  int missingCount = 0;
  for (int code = 0; code < 256; ++code) {
    int g = code;
    // This is also false when a file announces a table that yields no code points; its glyphs are
    // then taken in code order.
    if (font.hasUnicodeTable()) {
      g = font.glyphFor(cp437::kGlyph[static_cast<std::size_t>(code)]);
      // 0 and 255 only need to look blank.
      if (g < 0 && (code == 0 || code == 255)) g = font.glyphFor(U' ');
    } else if (code >= font.glyphCount()) {
      g = -1;
    }
    // The loop goes on after a miss so that the error can give the full count, while listing eight
    // codes at most.
    if (g < 0) {
      if (++missingCount <= 8) {
        missing += ' ';
        missing += std::to_string(code);
      }
      continue;
    }
    glyphs[static_cast<std::size_t>(code)] = g;
  }
  if (missingCount > 0)
    throw std::runtime_error("the font has no glyph for " + std::to_string(missingCount) +
                             " code page 437 codes:" + missing + (missingCount > 8 ? " ..." : ""));
  return glyphs;
}

}  // namespace keltun::shot
