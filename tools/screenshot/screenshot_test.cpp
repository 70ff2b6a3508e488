/*
 * Tests the way from font file and shot list to PNG in stages: parsing fonts, drawing cells and
 * the cursor, writing the image, reading key scripts and replaying them. Font parsing runs on two
 * tiny fonts built byte by byte here, while drawing needs the installed console font and is
 * skipped without it. The last two tests hold the project's own shot list against the program and
 * the stored pictures, so a change in either can fail them.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Font.h"
#include "Picture.h"
#include "support/Shots.h"

namespace keltun::shot {
namespace {

namespace fs = std::filesystem;
const fs::path kConsoleFont = "/usr/share/consolefonts/default8x16.psf.gz";

// Least significant byte first, as PSF2 stores its header: 0x864AB572 becomes 72 B5 4A 86.
std::string le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// A PSF2 font of two glyphs, 10 pixels wide and 2 high, so each row takes two
// bytes. Glyph 0 is blank and draws U+0020; glyph 1 has its first and last
// columns set and draws U+2588 and U+00E9, plus a combining sequence that a
// cell never shows.
std::string tinyPsf2() {
  // The header in order: magic, version, header size, flags (1 announces a Unicode table), glyph
  // count, bytes per glyph, height, width. The 4 bytes per glyph are 2 rows of 2 bytes, since 10
  // pixels do not fit in one.
  std::string f = le32(0x864AB572u) + le32(0) + le32(32) + le32(1) + le32(2) + le32(4) + le32(2) + le32(10);
  f += std::string(4, '\0');
  // The highest bit is the leftmost pixel, so 0x80 sets column 0 and 0x40 in the second byte sets
  // column 8 + 1 = 9. The explicit length matches the four bytes of one glyph.
  f += std::string("\x80\x40\x80\x40", 4);
  f += " \xFF";
  // 0xFE opens a sequence and 0xFF ends the glyph's entry. The literal is split because a hex
  // escape takes in every hex digit that follows, and the letter e is one.
  f += "\xE2\x96\x88\xC3\xA9\xFE"
       "e\xCC\x81\xFF";
  return f;
}

// A PSF1 font of 256 glyphs, 4 rows each, whose table gives glyph 1 the
// code point U+263A and glyph 2 a sequence only.
std::string tinyPsf1() {
  // Two magic bytes, then the mode, where 2 means a table follows and the glyph count stays at
  // 256, then 4 bytes per glyph. A PSF1 row is one byte, so that is also the height.
  std::string f = "\x36\x04\x02\x04";
  std::string glyphs(std::size_t{256} * 4, '\0');
  glyphs[4] = static_cast<char>(0xFF);  // glyph 1, top row
  f += glyphs;
  auto u16 = [&f](unsigned v) {
    f.push_back(static_cast<char>(v & 0xFF));
    f.push_back(static_cast<char>(v >> 8));
  };
  // Entries follow glyph order, each closed by 0xFFFF, with 0xFFFE opening a sequence. They stop
  // after glyph 2, so the other glyphs draw no code point.
  u16(0x0020), u16(0xFFFF);
  u16(0x263A), u16(0xFFFF);
  u16(0xFFFE), u16(0x0041), u16(0x0301), u16(0xFFFF);
  return f;
}

TEST(Font, ReadsPsf2GlyphsAndItsUtf8Table) {
  const Font f = Font::parse(tinyPsf2());
  EXPECT_EQ(f.width(), 10);
  EXPECT_EQ(f.height(), 2);
  EXPECT_EQ(f.glyphFor(U' '), 0);
  EXPECT_EQ(f.glyphFor(U'\u2588'), 1);
  EXPECT_EQ(f.glyphFor(U'\u00E9'), 1);
  EXPECT_EQ(f.glyphFor(U'e'), -1) << "a code point inside a combining sequence is not a glyph of its own";
  EXPECT_TRUE(f.pixel(1, 0, 0));
  EXPECT_FALSE(f.pixel(1, 1, 0));
  EXPECT_TRUE(f.pixel(1, 9, 1)) << "the tenth column lives in the second byte of the row";
  EXPECT_FALSE(f.pixel(0, 9, 1));
}

TEST(Font, ReadsPsf1GlyphsAndItsTable) {
  const Font f = Font::parse(tinyPsf1());
  EXPECT_EQ(f.width(), 8);
  EXPECT_EQ(f.height(), 4);
  EXPECT_EQ(f.glyphCount(), 256);
  EXPECT_EQ(f.glyphFor(U'\u263A'), 1);
  EXPECT_EQ(f.glyphFor(U'A'), -1);
  EXPECT_TRUE(f.pixel(1, 7, 0));
  EXPECT_FALSE(f.pixel(1, 0, 1));
}

TEST(Font, RefusesWhatIsNotAFont) {
  // The text is 33 bytes, longer than a PSF2 header, so its length alone does not rule it out. The
  // two cut fonts have a valid start but end inside their bitmaps: 36 bytes is the header and
  // glyph 0 only.
  for (const std::string& bytes : {std::string(), std::string("hello world, no font here at all!"),
                                   tinyPsf2().substr(0, 36), tinyPsf1().substr(0, 100)})
    EXPECT_THROW(Font::parse(bytes), std::runtime_error) << bytes.size() << " bytes";
}

TEST(Font, AFontWithoutEveryCp437GlyphIsRefused) {
  EXPECT_THROW(cp437Glyphs(Font::parse(tinyPsf1())), std::runtime_error);
}

class ConsoleFont : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp at once and keeps the test body from running, so no test sees
    // the empty font.
    if (!fs::exists(kConsoleFont))
      GTEST_SKIP() << kConsoleFont << " missing: scripts/deps.sh installs console-data";
    font = Font::load(kConsoleFont);
    glyphs = cp437Glyphs(font);
  }
  // Pixels of the cell at row r, column c (1-based).
  std::set<int> colours(const Picture& p, int r, int c, int fromY = 0, int toY = 16) {
    std::set<int> out;
    // Cells are 8 by 16 pixels, so row 2, column 3 starts at x = 16, y = 16. The y range is
    // relative to the cell and excludes `toY`, which lets the cursor test look at a few rows
    // alone.
    for (int y = fromY; y < toY; ++y)
      for (int x = 0; x < 8; ++x) out.insert(p.at((c - 1) * 8 + x, (r - 1) * 16 + y));
    return out;
  }
  Font font;
  std::array<int, 256> glyphs{};
};

TEST_F(ConsoleFont, CoversAllOfCodePage437InVgaCells) {
  EXPECT_EQ(font.width(), 8);
  EXPECT_EQ(font.height(), 16);
  EXPECT_NE(glyphs[65], glyphs[66]);
  EXPECT_NE(glyphs[1], glyphs[32]) << "code 1 is the smiling face, not a blank";
  EXPECT_NE(glyphs[201], glyphs[187]);
}

TEST_F(ConsoleFont, DrawsCellsInTheirColours) {
  Frame frame;
  frame.at(1, 1) = {219, 0x1E};  // full block, yellow on blue
  frame.at(1, 2) = {' ', 0x60};  // blank on brown
  frame.at(1, 3) = {'A', 0x07};  // light grey on black
  frame.at(1, 4) = {'A', 0x87};  // the same, blinking
  frame.at(1, 5) = {' ', 0xF0};  // background 15 shows as 7
  const Picture p = render(frame, font, glyphs);
  EXPECT_EQ(p.width, 640);
  EXPECT_EQ(p.height, 400);
  EXPECT_EQ(colours(p, 1, 1), (std::set<int>{14}));
  EXPECT_EQ(colours(p, 1, 2), (std::set<int>{6}));
  EXPECT_EQ(colours(p, 1, 3), (std::set<int>{0, 7}));
  // Columns 3 and 4 start at x = 16 and x = 24. Comparing pixel by pixel catches a shifted or
  // altered glyph, which equal colour sets would not.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(p.at(16 + x, y), p.at(24 + x, y)) << "blink is shown steady";
  EXPECT_EQ(colours(p, 1, 5), (std::set<int>{7}));
  EXPECT_EQ(colours(p, 25, 80), (std::set<int>{0})) << "an untouched cell is a blank, black";
}

TEST_F(ConsoleFont, DrawsTheCursorOnlyWhereAndAsShown) {
  Frame frame;
  frame.at(2, 3) = {' ', 0x0A};
  frame.cursorRow = 2;
  frame.cursorCol = 3;
  Picture hidden = render(frame, font, glyphs);
  EXPECT_EQ(colours(hidden, 2, 3), (std::set<int>{0}));

  frame.cursorVisible = true;
  Picture under = render(frame, font, glyphs);
  // The underline fills rows 14 and 15 only. The cell holds a space, so any colour 10 in it comes
  // from the cursor.
  EXPECT_EQ(colours(under, 2, 3, 0, 14), (std::set<int>{0}));
  EXPECT_EQ(colours(under, 2, 3, 14, 16), (std::set<int>{10})) << "an underline in the cell's colour";

  frame.cursorShape = CursorShape::HalfBlock;
  Picture half = render(frame, font, glyphs);
  EXPECT_EQ(colours(half, 2, 3, 0, 8), (std::set<int>{0}));
  EXPECT_EQ(colours(half, 2, 3, 8, 16), (std::set<int>{10}));
}

TEST_F(ConsoleFont, WritesASixteenColourPaletteImage) {
  Frame frame;
  // Full blocks in attributes 0 to 15 fill the first 16 cells with one colour each, so column c
  // shows palette index c - 1.
  for (int c = 1; c <= 16; ++c) frame.at(1, c) = {219, static_cast<std::uint8_t>(c - 1)};
  const fs::path out =
      fs::temp_directory_path() / ("keltun-shot-test-" + std::to_string(::getpid()) + ".png");
  writePng(out, render(frame, font, glyphs));

  std::ifstream in(out, std::ios::binary);
  // The 8-byte signature, the chunk's length and type, and the width and height take 24 bytes,
  // which puts the bit depth at 24 and the colour type at 25.
  std::string head(26, '\0');
  in.read(head.data(), 26);
  EXPECT_EQ(head.substr(1, 3), "PNG");
  EXPECT_EQ(head[24], 4) << "4 bits a pixel";
  EXPECT_EQ(head[25], 3) << "a palette image";

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str()));
  // The format must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on it: three
  // bytes per pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  fs::remove(out);
  auto colourAt = [&](int x, int y) {
    const std::size_t at = std::size_t{3} * static_cast<std::size_t>(y * 640 + x);
    return Rgb{rgb[at], rgb[at + 1], rgb[at + 2]};
  };
  EXPECT_EQ(colourAt(6 * 8 + 3, 5), (Rgb{0xAA, 0x55, 0x00})) << "brown, not dark yellow";
  EXPECT_EQ(colourAt(14 * 8 + 3, 5), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(colourAt(1 * 8 + 3, 5), (Rgb{0x00, 0x00, 0xAA}));
  EXPECT_EQ(colourAt(8 * 8 + 3, 5), (Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(colourAt(100, 300), (Rgb{0, 0, 0}));
}

TEST(Keys, ReadAsTheKeyboardWouldSendThem) {
  const struct {
    const char* script;
    std::vector<KeyEvent> keys;
  } cases[] = {
      {"a <Space> z 219<Enter>",
       {KeyEvent::ch('a'), KeyEvent::ch(' '), KeyEvent::ch('z'), KeyEvent::ch('2'), KeyEvent::ch('1'),
        KeyEvent::ch('9'), KeyEvent::ch(13)}},
      {"5,20<Enter>",
       {KeyEvent::ch('5'), KeyEvent::ch(','), KeyEvent::ch('2'), KeyEvent::ch('0'), KeyEvent::ch(13)}},
      {"<F1><Left><Esc>", {KeyEvent::ext(59), KeyEvent::ext(75), KeyEvent::ch(27)}},
      {"a<", {KeyEvent::ch('a'), KeyEvent::ch('<')}},
      {"\xE2\x96\x88", {KeyEvent::ch(219)}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseKeys(c.script), c.keys) << c.script;
  // An unknown name, a name without its closing bracket, and the euro sign, which code page 437
  // lacks. A lone `<` at the end, as in the case above, is still a plain key.
  for (const char* bad : {"<Nope>", "<Enter", "\xE2\x82\xAC"})
    EXPECT_THROW(parseKeys(bad), std::runtime_error) << bad;
}

TEST(ShotList, ReadsNamesMomentsAndKeys) {
  const auto shots = parseShots("# a comment\n\ntitle pause 2\nmenu idle\n  tour idle a <Space>\n");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].name, "title");
  EXPECT_EQ(shots[0].pause, 2);
  EXPECT_TRUE(shots[0].keys.empty());
  EXPECT_EQ(shots[1].pause, 0);
  EXPECT_EQ(shots[2].keys, (std::vector<KeyEvent>{KeyEvent::ch('a'), KeyEvent::ch(' ')}));
  EXPECT_EQ(shots[2].line, 5);
}

TEST(ShotList, NamesTheLineOfAMistake) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"ok idle\nbad soon a\n", "line 2: the moment"},
      {"bad pause 0\n", "line 1: pause needs"},
      {"bad pause\n", "line 1: pause needs"},
      {"same idle\nsame idle b\n", "line 2: a second picture"},
      {"bad/name idle\n", "line 1: a name"},
      {"keys idle <Nope>\n", "line 1: unknown key"},
  };
  for (const auto& c : cases) {
    try {
      parseShots(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const std::runtime_error& e) {
      // Only part of the message is compared, so the rest of its wording may change, but the line
      // number and the kind of mistake must stay.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Shot, AScriptThatNoLongerFitsTheProgramIsAnError) {
  const fs::path dir = fs::temp_directory_path();
  // F leaves through the closing screen, whose pauses take no scripted key,
  // so the x is never typed.
  EXPECT_THROW(takeShot(parseShots("stale idle f x\n").front(), dir), std::runtime_error);
  EXPECT_THROW(takeShot(parseShots("stale pause 999\n").front(), dir), std::runtime_error);
}

TEST(Shot, EveryScriptOfTheListStillFitsTheProgram) {
  const fs::path source = KELTUN_SOURCE_DIR;
  const fs::path dir = fs::temp_directory_path();
  for (const auto& s : parseShots(readMaybeGzipped(source / "tools/screenshot/shots.txt")))
    EXPECT_NO_THROW(takeShot(s, dir)) << s.name << ": change its keys in tools/screenshot/shots.txt";
}

TEST(Shot, EveryPictureOfTheListIsInTheRepository) {
  const fs::path source = KELTUN_SOURCE_DIR;
  std::set<std::string> listed;
  for (const auto& s : parseShots(readMaybeGzipped(source / "tools/screenshot/shots.txt")))
    listed.insert(s.name);
  std::set<std::string> committed;
  for (const auto& e : fs::directory_iterator(source / "pictures/screenshots"))
    if (e.path().extension() == ".png") committed.insert(e.path().stem().string());
  // Comparing whole sets fails both for a listed shot without a picture and for a picture no
  // longer listed. Only names are compared, so an outdated image passes.
  EXPECT_EQ(listed, committed) << "run `make screenshots` and commit pictures/screenshots/";
}

}  // namespace
}  // namespace keltun::shot
