// Runs of one repeated character against the character-by-character write:
// every cell and attribute, the cursor, the pending wrap, the scrolling and
// the bells must come out the same.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/Console.h"

namespace keltun {
namespace {

constexpr int kControls[] = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};

struct Start {
  int row, col;
  bool pending;  // col is then 80, and a glyph was just written there
  int fg, bg;
};

// A screen whose every row differs, so that a wrong scroll shows; then the
// cursor and colours of `s`.
Screen prepared(const Start& s) {
  Screen screen;
  for (int r = 1; r <= kRows; ++r) {
    screen.setColor(r % 16, r % 8);
    screen.locate(r, 1);
    for (int c = 1; c <= kCols; ++c) screen.put(static_cast<std::uint8_t>(33 + (r * 7 + c) % 90));
  }
  screen.setColor(s.fg, s.bg);
  screen.locate(s.row, s.col);
  if (s.pending) screen.put('#');
  return screen;
}

struct Counted {
  Screen screen;
  std::uint64_t bells = 0;
  explicit Counted(const Screen& from) : screen(from, [this](std::uint64_t n) { bells += n; }) {}
  Counted(const Counted&) = delete;
};

std::string differences(Counted& want, Counted& got) {
  std::string out;
  Screen& a = want.screen;
  Screen& b = got.screen;
  if (a.row() != b.row() || a.column() != b.column())
    out += "cursor " + std::to_string(b.row()) + "," + std::to_string(b.column()) + " instead of " +
           std::to_string(a.row()) + "," + std::to_string(a.column()) + "; ";
  if (want.bells != got.bells)
    out += std::to_string(got.bells) + " bells instead of " + std::to_string(want.bells) + "; ";
  if (!(a.frame() == b.frame())) {
    for (int r = 1; r <= kRows && out.find("cell") == std::string::npos; ++r)
      for (int c = 1; c <= kCols; ++c)
        if (!(a.frame().at(r, c) == b.frame().at(r, c))) {
          out += "cell " + std::to_string(r) + "," + std::to_string(c) + " differs; ";
          break;
        }
    if (out.find("cell") == std::string::npos) out += "shown cursor differs; ";
  }
  return out;
}

// The run written three ways: put by put (the reference), as one run, and
// as a text item or a repeatChar item of a write statement.
void expectSameAsPutByPut(const Screen& start, int code, std::size_t n, const std::string& name) {
  const auto byte = static_cast<std::uint8_t>(code & 0xFF);
  Counted ref(start), run(start);
  for (std::size_t i = 0; i < n; ++i) ref.screen.put(byte);
  run.screen.putRun(byte, n);
  EXPECT_EQ(differences(ref, run), "") << "run of " << name;

  // The item: the fit rule, then the characters.
  Counted refItem(start), text(start), statement(start);
  const std::size_t free =
      refItem.screen.wrapPending() ? 0 : static_cast<std::size_t>(81 - refItem.screen.column());
  if ((n > free || n >= 256) && refItem.screen.column() != 1) refItem.screen.lineBreak();
  for (std::size_t i = 0; i < n; ++i) refItem.screen.put(byte);
  text.screen.writeItem(std::string(n, static_cast<char>(byte)));
  Statement(statement.screen) << repeatChar(static_cast<int>(n), code);
  EXPECT_EQ(differences(refItem, text), "") << "text item of " << name;
  EXPECT_EQ(differences(refItem, statement), "") << "repeatChar item of " << name;
}

std::vector<Start> edgeStarts() {
  std::vector<Start> out;
  for (int row : {1, 2, 23, 24, 25})
    for (int col : {1, 2, 8, 9, 73, 79, 80}) out.push_back({row, col, false, 14, 1});
  for (int row : {1, 23, 24, 25}) out.push_back({row, 80, true, 20, 9});
  return out;
}

// Lengths either side of a row, a screen and the settling of the scroll.
constexpr std::size_t kEdgeLengths[] = {0,    1,    2,    7,    8,    9,    79,   80,   81,
                                        159,  160,  161,  1839, 1840, 1841, 1919, 1920, 1921,
                                        1999, 2000, 2001, 3840, 3841, 3919, 3920, 3921, 5000};

TEST(ScreenRuns, EveryCodeFromEveryEdgeOfTheScreen) {
  std::vector<int> codes(std::begin(kControls), std::end(kControls));
  codes.insert(codes.end(), {0, 32, 65, 255, 256 + 65, 300, 65536 + 12, -1, -249});
  for (const Start& s : edgeStarts()) {
    const Screen start = prepared(s);
    for (int code : codes)
      for (std::size_t n : kEdgeLengths) {
        const std::string name = std::to_string(n) + " x code " + std::to_string(code) + " from " +
                                 std::to_string(s.row) + "," + std::to_string(s.col) +
                                 (s.pending ? " pending" : "");
        expectSameAsPutByPut(start, code, n, name);
        if (::testing::Test::HasFailure()) return;
      }
  }
}

TEST(ScreenRuns, RandomRuns) {
  std::mt19937 rng(20261223);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int k = 0; k < 3000; ++k) {
    const bool pending = pick(0, 3) == 0;
    const Start s{pick(1, 25), pending ? 80 : pick(1, 80), pending, pick(0, 31), pick(0, 15)};
    int code = 0;
    switch (pick(0, 2)) {
      case 0: code = kControls[pick(0, 9)]; break;
      case 1: code = pick(0, 255); break;
      default: code = pick(256, 1 << 20) * (pick(0, 1) ? 1 : -1); break;
    }
    const auto n = static_cast<std::size_t>(pick(0, 1) ? pick(0, 5000) : pick(0, 200));
    expectSameAsPutByPut(prepared(s), code, n, "random case " + std::to_string(k));
    if (::testing::Test::HasFailure()) return;
  }
}

// A text of several runs is written run by run: the runs must meet exactly
// as the characters would.
TEST(ScreenRuns, MixedTextsAsPutByPut) {
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int k = 0; k < 1000; ++k) {
    std::string bytes;
    for (int r = pick(1, 6); r > 0; --r) {
      const int code = pick(0, 1) ? kControls[pick(0, 9)] : pick(0, 255);
      bytes.append(static_cast<std::size_t>(pick(1, pick(0, 3) ? 20 : 2000)), static_cast<char>(code));
    }
    const bool pending = pick(0, 3) == 0;
    const Start s{pick(1, 25), pending ? 80 : pick(1, 80), pending, 7, 0};
    const Screen start = prepared(s);
    Counted ref(start), raw(start);
    for (char c : bytes) ref.screen.put(static_cast<std::uint8_t>(c));
    raw.screen.writeRaw(bytes);
    ASSERT_EQ(differences(ref, raw), "") << "text " << k;
  }
}

}  // namespace
}  // namespace keltun
