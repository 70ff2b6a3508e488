// The renderer: the exact bytes of small diffs, and round trips through a
// real terminal emulator (libvterm) for whole screens.

#include "terminal/Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "host/cp437.h"

#if KELTUN_HAVE_VTERM
#include <vterm.h>
#endif

namespace keltun {
namespace {

// Spaces in light grey on black, the starting point most of the diffs below are measured from.
Frame blankFrame() {
  Frame f;
  f.cells.fill(Cell{' ', 0x07});
  return f;
}

// A renderer that has already painted a blank screen.
class RendererDiff : public ::testing::Test {
 protected:
  Renderer r;
  Frame f = blankFrame();
  // The bytes of this first full paint are dropped. From here on the renderer knows the blank
  // screen, so render() returns only what differs from it.
  void SetUp() override {
    std::string first;
    r.render(f, first);
  }
  // Each call compares with the frame of the call before, so a test can change f and call again to
  // see one step at a time.
  std::string render() {
    std::string out;
    r.render(f, out);
    return out;
  }
};

TEST_F(RendererDiff, SameFrameSendsNothing) { EXPECT_EQ(render(), ""); }

TEST_F(RendererDiff, MovesOnlyWhenTheNextCellIsNotAdjacent) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> cells;  // (row, col) set to A, B, C ...
    std::string want;
  };
  // The wanted bytes are the short way to each cell. A one-cell gap costs one space, less than the
  // three bytes of a cursor move. After A in column 10 the cursor stands in column 11, so column
  // 30 is 19 to the right, and five bytes replace 19 spaces. From the end of a row CR LF reaches
  // the next one, and a row or column of 1 is left out of the jump.
  const Case cases[] = {
      {"one cell", {{5, 10}}, "\x1b[5;10HA"},
      {"two adjacent", {{5, 10}, {5, 11}}, "\x1b[5;10HAB"},
      {"a one-cell gap is rewritten", {{5, 10}, {5, 12}}, "\x1b[5;10HA B"},
      {"a long gap is jumped", {{5, 10}, {5, 30}}, "\x1b[5;10HA\x1b[19CB"},
      {"end of row to the next row", {{5, 80}, {6, 1}}, "\x1b[5;80HA\r\nB"},
      {"row 1 column 1", {{1, 1}}, "\x1b[HA"},
      {"column 1", {{7, 1}}, "\x1b[7HA"},
      {"two rows apart", {{3, 4}, {9, 4}}, "\x1b[3;4HA\x1b[9;4HB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char letter = 'A';
    for (auto [row, col] : c.cells) f.at(row, col).ch = static_cast<std::uint8_t>(letter++);
    // A renderer of its own for each case, painted blank first, so that no case starts from the
    // cursor position or cells the last one left. The fixture's r takes no part.
    Renderer fresh;
    std::string out;
    fresh.render(blankFrame(), out);
    out.clear();
    fresh.render(f, out);
    EXPECT_EQ(out, c.want);
    // Without this the letters of one case would still be in the frame of the next.
    f = blankFrame();
  }
}

TEST_F(RendererDiff, SendsOnlyTheAttributesThatChange) {
  f.at(5, 10) = {'A', 0x0E};  // yellow on black
  f.at(5, 11) = {'B', 0x8E};  // blinking
  f.at(5, 12) = {'C', 0x1E};  // on blue, not blinking
  f.at(5, 13) = {'D', 0x1E};
  f.at(5, 14) = {'E', 0x16};  // brown on blue
  // 0x0E to 0x8E adds only the blink bit, so only 5 goes out. 0x1E turns the background blue and
  // the blink off, hence 44;25. D has the attribute of C and sends nothing but its letter, and
  // 0x16 changes the foreground alone.
  EXPECT_EQ(render(), "\x1b[5;10H\x1b[93mA\x1b[5mB\x1b[44;25mCD\x1b[33mE");
}

TEST_F(RendererDiff, CursorShownOnlyWhenAsked) {
  f.cursorVisible = true;
  f.cursorRow = 11;
  f.cursorCol = 1;
  // Shape and place go out before the cursor is shown, so it does not flash up in the old place or
  // form.
  EXPECT_EQ(render(), "\x1b[3 q\x1b[11H\x1b[?25h");  // blinking underline
  f.cursorShape = CursorShape::HalfBlock;
  f.cursorCol = 5;
  // Taller: the block. Four spaces move the cursor as cheaply as a jump.
  EXPECT_EQ(render(), "\x1b[1 q    ");
  f.cursorVisible = false;
  // Hiding needs no move and no shape.
  EXPECT_EQ(render(), "\x1b[?25l");
}

// The Linux console takes its cursor shape from CSI ? n c, here 2 for the underline and 4 for the
// half block, and must not get the " q" form the other terminals are sent.
TEST(Renderer, CursorShapeOnTheLinuxConsole) {
  Renderer r(ColorMode::BoldBright);
  r.setLinuxConsole(true);
  Frame f = blankFrame();
  f.cursorVisible = true;
  std::string out;
  r.render(f, out);
  EXPECT_NE(out.find("\x1b[?2c"), std::string::npos);
  EXPECT_EQ(out.find(" q"), std::string::npos);
  f.cursorShape = CursorShape::HalfBlock;
  out.clear();
  r.render(f, out);
  // Cells and position are as before, so the shape is all that goes out.
  EXPECT_EQ(out, "\x1b[?4c");
  out.clear();
  r.leave(1, 1, out);
  // On leaving, the attributes are reset, the cursor goes to row 1 column 1, its shape returns to
  // the default with 0, and it is shown.
  EXPECT_EQ(out, "\x1b[0m\x1b[H\x1b[?0c\x1b[?25h");
}

TEST_F(RendererDiff, EchoAtTheCursorIsJustTheCharacter) {
  f.cursorVisible = true;
  f.cursorRow = 5;
  f.cursorCol = 10;
  // Puts the terminal's cursor on the cell about to change; the bytes do not matter here.
  render();
  f.at(5, 10).ch = 'x';
  f.cursorCol = 11;
  // Writing x moves the terminal's cursor from column 10 to 11, just where the frame wants it. So
  // it needs no move, and no hiding while the cell is drawn.
  EXPECT_EQ(render(), "x");
}

TEST_F(RendererDiff, VisibleCursorIsHiddenWhileCellsElsewhereAreDrawn) {
  f.cursorVisible = true;
  f.cursorRow = 5;
  f.cursorCol = 10;
  render();
  f.at(20, 1).ch = 'x';
  // Hide, draw, go back, show: without the first step the cursor would be seen jumping to row 20.
  EXPECT_EQ(render(), "\x1b[?25l\x1b[20Hx\x1b[5;10H\x1b[?25h");
}

TEST_F(RendererDiff, SynchronizedOutputWrapsChangedFramesOnly) {
  r.setSyncOutput(true);
  // An unchanged frame sends nothing at all, not even an empty pair of synchronizing marks.
  EXPECT_EQ(render(), "");
  f.at(2, 2).ch = 'x';
  EXPECT_EQ(render(), "\x1b[?2026h\x1b[2;2Hx\x1b[?2026l");
}

TEST_F(RendererDiff, LeavesTheCursorVisibleWhereTheProgramHadIt) {
  std::string out;
  r.leave(11, 1, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[11H\x1b[0 q\x1b[?25h");
}

TEST(Renderer, NoControlByteEverReachesTheTerminal) {
  Frame f;
  // 2000 cells hold each of the 256 codes at least seven times, among them ESC, CR, LF and DEL.
  for (std::size_t i = 0; i < f.cells.size(); ++i) f.cells[i] = {static_cast<std::uint8_t>(i % 256), 0x07};
  Renderer r;
  std::string out;
  r.render(f, out);
  // Every control byte is the start of a CSI sequence or a CR LF move.
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Unsigned, because the bytes of a UTF-8 glyph are above 0x7F and as a signed char would pass
    // for control bytes.
    const auto b = static_cast<unsigned char>(out[i]);
    // DEL lies above 0x20, so it has to be checked before the next line lets the printable bytes
    // go.
    ASSERT_NE(b, 0x7F) << i;
    if (b >= 0x20) continue;
    if (b == '\r') {
      // When CR is the last byte, out[i + 1] is the string's terminating zero, and the check fails
      // without reading past the end.
      ASSERT_EQ(out[i + 1], '\n') << i;
      ++i;
      continue;
    }
    ASSERT_EQ(b, 0x1B) << i;
    ASSERT_EQ(out[i + 1], '[') << i;
    // Steps over ESC and '['. The loop then passes the parameter and intermediate bytes, 0x20 to
    // 0x3F, and stops on the final byte, which the outer ++i leaves behind.
    i += 2;
    while (i < out.size() && static_cast<unsigned char>(out[i]) >= 0x20 &&
           static_cast<unsigned char>(out[i]) < 0x40)
      ++i;
    ASSERT_LT(i, out.size());
    ASSERT_GE(static_cast<unsigned char>(out[i]), 0x40) << i;
  }
}

TEST(Renderer, TrueColorUsesTheVgaPalette) {
  Renderer r(ColorMode::TrueColor);
  Frame f = blankFrame();
  f.at(1, 1).attr = 0x06;  // brown on black
  f.at(1, 2).attr = 0x4E;  // yellow on red
  std::string out;
  r.render(f, out);
  // Brown is the odd one of the palette: its green is 85, not the 170 a plain dark yellow would
  // have. The text starts after the CSI, so other parameters may come before it.
  EXPECT_NE(out.find("38;2;170;85;0;48;2;0;0;0m"), std::string::npos) << out;
  EXPECT_NE(out.find("38;2;255;255;85;48;2;170;0;0m"), std::string::npos) << out;
}

TEST(Renderer, ColorModeFromTheEnvironment) {
  EXPECT_EQ(colorModeFor("xterm-256color", "truecolor"), ColorMode::TrueColor);
  EXPECT_EQ(colorModeFor("xterm-kitty", "24bit"), ColorMode::TrueColor);
  EXPECT_EQ(colorModeFor("xterm-256color", ""), ColorMode::Bright16);
  // With no hint of true colour, the terminal's name decides: the console gets its bright colours
  // through bold.
  EXPECT_EQ(colorModeFor("linux", ""), ColorMode::BoldBright);
}

TEST(Renderer, TooSmallShowsANoticeUntilItGrows) {
  Renderer r;
  Frame f = blankFrame();
  f.at(1, 1).ch = 'Q';
  std::string out;
  // Rows come first here, while the notice names the width first: 60 x 20.
  r.resize(20, 60);
  r.render(f, out);
  EXPECT_NE(out.find("KELTUN needs a terminal of at least 80 x 25."), std::string::npos);
  EXPECT_NE(out.find("This one is 60 x 20"), std::string::npos);
  // The notice has only a small q, in "quits", so a capital Q could come only from the frame's own
  // cell.
  EXPECT_EQ(out.find('Q'), std::string::npos);
  out.clear();
  r.render(f, out);
  // The notice already stands there, and a second render at the same size adds nothing.
  EXPECT_EQ(out, "");
  r.resize(30, 100);
  r.render(f, out);
  // The frame has not changed, yet growing must clear the notice and send the whole screen, or the
  // Q would stay missing.
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find('Q'), std::string::npos);
}

TEST(Renderer, LeavingATooSmallTerminalClearsTheNotice) {
  Renderer r;
  std::string out;
  r.resize(20, 60);
  r.render(blankFrame(), out);
  out.clear();
  r.leave(11, 1, out);
  // The notice is wiped on the way out, unlike the real screen of a terminal that is large enough,
  // as the second half checks.
  EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);

  Renderer big;
  std::string shown;
  big.render(blankFrame(), shown);
  std::string left;
  big.leave(11, 1, left);
  EXPECT_EQ(left.find("\x1b[2J"), std::string::npos) << "the last screen stays";
  EXPECT_NE(left.find("\x1b[11H"), std::string::npos);
}

#if KELTUN_HAVE_VTERM

// A terminal emulator in memory: feed it bytes, read back cells.
class Emulator {
 public:
  Emulator(int rows, int cols, bool boldIsBright = false) : vt_(vterm_new(rows, cols)) {
    // The renderer writes its glyphs as UTF-8, so the emulator has to read them that way.
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    state_ = vterm_obtain_state(vt_);
    // The lambda captures nothing, so that it fits libvterm's C function pointer; the object comes
    // back through the user pointer. Returning 1 says the property was handled.
    callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      auto* self = static_cast<Emulator*>(user);
      if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean != 0;
      if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = val->number;
      return 1;
    };
    // Set before the reset, so that the cursor properties the reset announces arrive here too.
    // libvterm keeps the address of callbacks_ and does not copy it, which is why it is a member.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    vterm_state_set_bold_highbright(state_, boldIsBright ? 1 : 0);
  }
  ~Emulator() { vterm_free(vt_); }
  // A copy would free vt_ a second time, and the callbacks would still point at the first object.
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void resize(int rows, int cols) { vterm_set_size(vt_, rows, cols); }
  VTermScreenCell cell(int row, int col) const {
    VTermScreenCell c;
    // Rows and columns count from 1 as in a Frame; libvterm counts from 0.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  char32_t glyph(int row, int col) const {
    const char32_t g = cell(row, col).chars[0];
    // A cell that is erased or was never written holds 0, which looks the same as a space.
    return g == 0 ? U' ' : g;
  }
  VTermPos cursor() const {
    VTermPos p;
    vterm_state_get_cursorpos(state_, &p);
    return p;
  }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }
  std::string row(int r, int cols) const {
    std::string s;
    for (int c = 1; c <= cols; ++c) {
      const char32_t g = glyph(r, c);
      // Glyphs outside ASCII become '?', so the string has one char for each column.
      s += g < 0x80 ? static_cast<char>(g) : '?';
    }
    return s;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermState* state_;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
};

// The terminal's palette index for each CGA number (ANSI counts red first).
constexpr int kIndexOf[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// Indexed by the CGA number itself, so true colour needs no detour through kIndexOf.
constexpr std::uint32_t kVgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::uint32_t rgbOf(const VTermColor& c) {
  return (static_cast<std::uint32_t>(c.rgb.red) << 16) | (static_cast<std::uint32_t>(c.rgb.green) << 8) |
         c.rgb.blue;
}

// Compares every cell and the cursor; stops at the first few differences.
void expectShows(const Emulator& vt, const Frame& f, ColorMode mode) {
  int faults = 0;
  for (int r = 1; r <= kRows && faults < 5; ++r) {
    for (int c = 1; c <= kCols && faults < 5; ++c) {
      const Cell want = f.at(r, c);
      const VTermScreenCell got = vt.cell(r, c);
      // Codes 0 and 255 are expected as blanks, whatever the glyph table holds for them.
      const char32_t glyph = want.ch == 0 || want.ch == 255 ? U' ' : cp437::kGlyph[want.ch];
      const int fg = want.foreground();
      const int bg = want.background();
      const bool blink = want.blinks();
      // A glyph the emulator takes for double width would push the rest of the row aside, so the
      // width is checked as well.
      bool ok = vt.glyph(r, c) == glyph && (got.attrs.blink != 0) == blink && got.width == 1;
      if (mode == ColorMode::TrueColor) {
        // VTermColor is a union: the type is tested first, since rgb means something only for an
        // RGB colour and indexed only for a palette one.
        ok = ok && VTERM_COLOR_IS_RGB(&got.fg) && VTERM_COLOR_IS_RGB(&got.bg) &&
             rgbOf(got.fg) == kVgaRgb[fg] && rgbOf(got.bg) == kVgaRgb[bg];
      } else {
        // Attribute 0x1E, for example, has foreground 14 and background 1, which the terminal must
        // hold as palette entries 11 and 4.
        ok = ok && VTERM_COLOR_IS_INDEXED(&got.fg) && VTERM_COLOR_IS_INDEXED(&got.bg) &&
             got.fg.indexed.idx == kIndexOf[fg] && got.bg.indexed.idx == kIndexOf[bg];
      }
      if (!ok) {
        ++faults;
        ADD_FAILURE() << "cell " << r << "," << c << ": code " << int(want.ch) << " attr " << int(want.attr)
                      << " shows U+" << std::hex << static_cast<std::uint32_t>(vt.glyph(r, c)) << std::dec
                      << " fg " << int(got.fg.indexed.idx) << " bg " << int(got.bg.indexed.idx) << " blink "
                      << got.attrs.blink;
      }
    }
  }
  EXPECT_EQ(vt.cursorVisible(), f.cursorVisible);
  // Place and shape count only while the cursor is seen; a hidden one may stand anywhere.
  if (f.cursorVisible) {
    EXPECT_EQ(vt.cursor().row, f.cursorRow - 1);
    // Column 81 means a wrap is pending, and the emulator then still reports the last column:
    // min(81, 80) - 1 = 79.
    EXPECT_EQ(vt.cursor().col, std::min(f.cursorCol, kCols) - 1);
    EXPECT_EQ(vt.cursorShape(), f.cursorShape == CursorShape::Underline ? VTERM_PROP_CURSORSHAPE_UNDERLINE
                                                                        : VTERM_PROP_CURSORSHAPE_BLOCK);
  }
}

class RoundTrip : public ::testing::TestWithParam<ColorMode> {};

TEST_P(RoundTrip, EveryCodeWithEveryAttribute) {
  const ColorMode mode = GetParam();
  // In BoldBright mode the emulator must show bold as bright, or colours 8 to 15 would read back
  // as 0 to 7.
  Emulator vt(kRows, kCols, mode == ColorMode::BoldBright);
  Renderer r(mode);
  // 256 codes x 256 attributes, 2000 cells a frame, each diffed against the last.
  for (int start = 0; start < 256 * 256; start += kRows * kCols) {
    Frame f;
    for (int i = 0; i < kRows * kCols; ++i) {
      // 65536 pairs at 2000 a frame take 33 frames. The last starts at 64000 and has 1536 pairs
      // left, so its other 464 cells start again from 0.
      const int n = (start + i) % (256 * 256);
      f.cells[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(n % 256),
                                              static_cast<std::uint8_t>(n / 256)};
    }
    std::string out;
    r.render(f, out);
    vt.feed(out);
    expectShows(vt, f, mode);
    // Later frames are diffs on top of this one, so after a fault they would only repeat it.
    if (HasFailure()) return;
  }
}

TEST_P(RoundTrip, RandomFramesAndSmallChanges) {
  const ColorMode mode = GetParam();
  Emulator vt(kRows, kCols, mode == ColorMode::BoldBright);
  Renderer r(mode);
  // The fixed seed gives the same frames on each run, so a failing round can be repeated.
  std::mt19937 rng(2024);
  Frame f = blankFrame();
  for (int round = 0; round < 300; ++round) {
    // Mostly a few scattered changes, sometimes a whole new screen.
    const int changes = round % 10 == 0 ? kRows * kCols : static_cast<int>(rng() % 40);
    const std::uint8_t attr = static_cast<std::uint8_t>(rng());
    for (int k = 0; k < changes; ++k) {
      // A cell can be drawn more than once, so even the round with 2000 changes may leave some
      // cells as they were.
      Cell& c = f.cells[rng() % f.cells.size()];
      c.ch = static_cast<std::uint8_t>(rng());
      // Runs of one attribute, as screens have them, and some noise.
      c.attr = rng() % 4 == 0 ? static_cast<std::uint8_t>(rng()) : attr;
    }
    f.cursorVisible = rng() % 3 == 0;
    f.cursorRow = 1 + static_cast<int>(rng() % kRows);
    f.cursorCol = 1 + static_cast<int>(rng() % 81);  // 81: a wrap is pending
    f.cursorShape = rng() % 2 ? CursorShape::Underline : CursorShape::HalfBlock;
    std::string out;
    r.render(f, out);
    vt.feed(out);
    SCOPED_TRACE("round " + std::to_string(round));
    expectShows(vt, f, mode);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip,
                         ::testing::Values(ColorMode::Bright16, ColorMode::BoldBright, ColorMode::TrueColor),
                         [](const auto& info) {
                           // The test names are made here, and googletest takes only letters,
                           // digits and underscores in them.
                           switch (info.param) {
                             case ColorMode::Bright16: return std::string("Bright16");
                             case ColorMode::BoldBright: return std::string("BoldBright");
                             case ColorMode::TrueColor: return std::string("TrueColor");
                           }
                           return std::string();
                         });

TEST(RoundTrip, LargerTerminalShowsTheScreenTopLeftAndTheRestBlank) {
  Emulator vt(30, 100);
  // 3000 characters fill all 30 rows, so a cell the renderer forgets still shows its X.
  vt.feed(std::string(std::size_t{30} * 100, 'X'));  // what the shell left
  Renderer r;
  r.resize(30, 100);
  Frame f = blankFrame();
  f.at(25, 80).ch = 'Z';
  std::string out;
  r.render(f, out);
  vt.feed(out);
  expectShows(vt, f, ColorMode::Bright16);
  // Beside the screen, in rows 1 to 25, only columns 81 to 100 are checked; rows 26 to 30 are
  // checked from column 1.
  for (int row = 1; row <= 30; ++row)
    for (int col = row <= 25 ? 81 : 1; col <= 100; ++col)
      ASSERT_EQ(static_cast<std::uint32_t>(vt.glyph(row, col)), 32U) << row << "," << col;
}

TEST(RoundTrip, ScreenComesBackWhenTheTerminalGrows) {
  Emulator vt(20, 60);
  Renderer r;
  r.resize(20, 60);
  Frame f = blankFrame();
  f.at(3, 3) = {219, 0x1E};
  std::string out;
  r.render(f, out);
  vt.feed(out);
  // The text is 44 wide, which leaves 8 blanks on either side of 60. The notice has four lines, so
  // in 20 rows it starts at (20 - 4) / 2 + 1 = 9.
  EXPECT_EQ(vt.row(9, 60), "        KELTUN needs a terminal of at least 80 x 25.        ");
  // 13 characters leave 47 blanks, and the odd one goes to the right.
  EXPECT_EQ(vt.row(12, 60), std::string(23, ' ') + "Ctrl+C quits." + std::string(24, ' '));
  EXPECT_FALSE(vt.cursorVisible());
  // In colours of its own, not the terminal's defaults, which the host may
  // have changed: light grey on black, around the text too.
  for (const auto& [row, col] : {std::pair{9, 10}, std::pair{1, 1}}) {
    const VTermScreenCell c = vt.cell(row, col);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.fg) && VTERM_COLOR_IS_INDEXED(&c.bg)) << row << "," << col;
    EXPECT_EQ(c.fg.indexed.idx, 7) << row << "," << col;
    EXPECT_EQ(c.bg.indexed.idx, 0) << row << "," << col;
  }
  // Both sides must learn the new size: the emulator so that it has room, the renderer so that it
  // drops the notice and paints f again.
  vt.resize(25, 80);
  r.resize(25, 80);
  out.clear();
  r.render(f, out);
  vt.feed(out);
  expectShows(vt, f, ColorMode::Bright16);
}

// Every size too small for the screen, down to 1 x 1: the notice lands whole
// and centred, nothing scrolls away, and it says how to quit wherever a
// few cells allow.
TEST(RoundTrip, SizeNoticeFitsEveryTooSmallTerminal) {
  for (int rows = 1; rows <= kRows; ++rows) {
    for (int cols = 1; cols <= kCols; ++cols) {
      if (rows == kRows && cols == kCols) continue;
      SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
      Emulator vt(rows, cols);
      Renderer r;
      r.resize(rows, cols);
      std::string out;
      r.render(blankFrame(), out);
      vt.feed(out);
      const std::vector<std::string> lines = sizeNotice(rows, cols);
      ASSERT_LE(static_cast<int>(lines.size()), rows);
      // The same centring as the notice itself: two lines in five rows start at 3 / 2 + 1 = 2.
      const int top = (rows - static_cast<int>(lines.size())) / 2 + 1;
      bool quits = false;
      bool needs = false;
      for (int row = 1; row <= rows; ++row) {
        std::string shown = vt.row(row, cols);
        // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
        // goes.
        shown.erase(shown.find_last_not_of(' ') + 1);
        shown.erase(0, shown.find_first_not_of(' ') == std::string::npos ? shown.size()
                                                                         : shown.find_first_not_of(' '));
        const int i = row - top;
        // Rows above and below the notice must be blank, and so must an empty line inside it.
        ASSERT_EQ(shown, i >= 0 && i < static_cast<int>(lines.size()) ? lines[i] : "") << "row " << row;
        quits |= shown.find("quits") != std::string::npos;
        // In a single column "80" is split over two rows, so only the 8 can be looked for.
        needs |= shown.find(cols >= 2 ? "80" : "8") != std::string::npos;
      }
      EXPECT_TRUE(needs) << "the size it needs";
      // "^C quits" is 8 wide and fits under "80x25" in two rows; on one row "80x25 ^C quits" takes
      // 14. Below that the way out may be cut short.
      if ((rows >= 2 && cols >= 8) || cols >= 14) {
        EXPECT_TRUE(quits);
      }
    }
  }
}

// The fullest text that fits, on one row run together where need be.
TEST(SizeNotice, TheLongestTextThatFits) {
  // The sizes sit on either side of each step. The longest one-row text is exactly 47 wide, so 46
  // columns get the next one, 26 wide; 25 get the one of 14, and 13 lose "quits". A second row
  // brings longer words back at 13 columns, and at 4 the size itself is broken over two rows.
  const struct {
    int cols, rows;
    std::vector<std::string> want;
  } cases[] = {
      {60,
       20,
       {"KELTUN needs a terminal of at least 80 x 25.", "This one is 60 x 20: please make it larger.", "",
        "Ctrl+C quits."}},
      {80, 1, {"KELTUN needs 80x25; this is 80x1. Ctrl+C quits."}},
      {47, 1, {"KELTUN needs 80x25; this is 47x1. Ctrl+C quits."}},
      {46, 1, {"Needs 80x25. Ctrl+C quits."}},
      {26, 1, {"Needs 80x25. Ctrl+C quits."}},
      {25, 1, {"80x25 ^C quits"}},
      {14, 1, {"80x25 ^C quits"}},
      {13, 1, {"80x25 ^C"}},
      {13, 2, {"Needs 80x25.", "Ctrl+C quits."}},
      {8, 2, {"80x25", "^C quits"}},
      {4, 2, {"80x2", "5"}},
  };
  for (const auto& c : cases) EXPECT_EQ(sizeNotice(c.rows, c.cols), c.want) << c.cols << " x " << c.rows;
}

TEST(RoundTrip, InvalidateRepaintsAScrambledScreen) {
  Emulator vt(kRows, kCols);
  Renderer r;
  Frame f = blankFrame();
  f.at(12, 40) = {'@', 0x4F};
  std::string out;
  r.render(f, out);
  vt.feed(out + "\x1b[0m\x1b[2Jjunk from a shell while suspended");
  // f is the same frame as before, so without this call the next render would find no difference
  // and leave the junk in place.
  r.invalidate();
  out.clear();
  r.render(f, out);
  vt.feed(out);
  expectShows(vt, f, ColorMode::Bright16);
}

#else

// Without libvterm the round trips are reported as skipped, so their absence shows in the results.
TEST(RoundTrip, NeedsLibvterm) { GTEST_SKIP() << "libvterm-dev is not installed"; }

#endif

}  // namespace
}  // namespace keltun
