// Diff and encode of one 80x25 frame: the work between a screen change and
// the write() that shows it. Target: under 100 µs for a frame that changes
// every cell.

#include <benchmark/benchmark.h>

#include <string>

#include "keydecoder/KeyDecoder.h"
#include "terminal/Renderer.h"

namespace keltun {
namespace {

// Two full screens that differ in every cell: box glyphs, text and colours.
Frame screen(int variant) {
  Frame f;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const int n = r * kCols + c + variant;
      Cell& cell = f.at(r, c);
      cell.ch = static_cast<std::uint8_t>(r == 1 || r == kRows   ? 205
                                          : c == 1 || c == kCols ? 186
                                                                 : 32 + n % 200);
      // Runs of one colour pair, as the screens draw them.
      cell.attr = static_cast<std::uint8_t>(((r + variant) % 16) | (((c / 20 + variant) % 8) << 4));
    }
  }
  return f;
}

// Renders `a` and `b` in turn after `a` is on the terminal; the bytes of
// the last frame.
std::size_t alternate(benchmark::State& state, Renderer& r, const Frame& a, const Frame& b) {
  std::string out;
  r.render(a, out);
  bool flip = false;
  for (auto _ : state) {
    out.clear();
    r.render(flip ? a : b, out);
    flip = !flip;
    benchmark::DoNotOptimize(out.data());
  }
  return out.size();
}

void fullFrame(benchmark::State& state, ColorMode mode) {
  Renderer r(mode);
  const Frame a = screen(0);
  const Frame b = screen(1);
  state.counters["bytes"] = static_cast<double>(alternate(state, r, a, b));
}
BENCHMARK_CAPTURE(fullFrame, Bright16, ColorMode::Bright16);
BENCHMARK_CAPTURE(fullFrame, TrueColor, ColorMode::TrueColor);

// The common case: one row of a menu changes (a message appears and goes).
void oneRow(benchmark::State& state) {
  Renderer r;
  Frame a = screen(0);
  Frame b = a;
  for (int c = 23; c < 60; ++c) b.at(17, c) = {'W', 0x0F};
  alternate(state, r, a, b);
}
BENCHMARK(oneRow);

// Nothing changed: the cost of a present before every wait.
void unchanged(benchmark::State& state) {
  Renderer r;
  const Frame a = screen(0);
  std::string out;
  r.render(a, out);
  for (auto _ : state) {
    out.clear();
    r.render(a, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(unchanged);

// Decoding a burst of typed keys and escape sequences.
void decodeKeys(benchmark::State& state) {
  const std::string burst = "hello\x1b[A\x1b[1;5D\x1bOP\x1b[97;5u\xc3\xa9\r";
  KeyDecoder d;
  for (auto _ : state) {
    d.feed(burst, 0);
    while (d.nextKey()) {
    }
  }
}
BENCHMARK(decodeKeys);

}  // namespace
}  // namespace keltun
