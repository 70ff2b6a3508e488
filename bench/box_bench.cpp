// The box builders at the extremes of what their entries accept, run whole
// through the headless host: prompts, drawing, the save menu and the saved
// lines. Pauses cost no time there, so what is measured is the CPU the
// program spends. Target: under 50 ms for any box.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "builders/Builders.h"
#include "console/Console.h"
#include "host/HeadlessHost.h"
#include "program/CodeFile.h"
#include "support/Kit.h"

namespace keltun {
namespace {

struct ScratchDir : kit::TempDir {
  ScratchDir() : kit::TempDir("keltun-bench") {}
};

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Located {
  int w, c, t, l, b;
};

std::string located(const Located& v) {
  return std::to_string(v.w) + "\r" + std::to_string(v.c) + "\r" + std::to_string(v.t) + "," +
         std::to_string(v.l) + "\r" + std::to_string(v.b) + "\r";
}

// One builder from its first screen to the main menu, saving on the way.
template <typename Builder>
void runBuilder(const std::filesystem::path& dir, const std::string& keys, Builder builder) {
  HeadlessHost host;
  Console con(host);
  TempFileSlot temps;
  CodeFile file(temps, dir);
  host.type(keys + "1\r");
  try {
    builder(con, file);
  } catch (const HeadlessHost::ScriptEnded&) {
  }
  con.flush();
}

void runLocated(const std::filesystem::path& dir, const Located& v) {
  runBuilder(dir, located(v), [](Console& con, CodeFile& file) { LocatedBox(con, file); });
}

constexpr int kValues[] = {-32768, -1, 0, 1, 22, 23, 24, 25, 79, 80, 81, 32767};
constexpr int kBorders[] = {7, 9, 10, 12, 13, 28, 29, 30, 31, 65, 219};
// The located box also takes codes outside 0-255 and draws their low 8 bits.
constexpr int kOutsideBorders[] = {-1, 256, 32767};

// The named worst cases, each on its own.
void locatedBox(benchmark::State& state, Located v) {
  ScratchDir dir;
  for (auto _ : state) runLocated(dir.path(), v);
}
BENCHMARK_CAPTURE(locatedBox, widest_deepest_border65, Located{32767, 65, -32768, 1, 32767})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(locatedBox, widest_deepest_border12, Located{32767, 12, -32768, 1, 32767})
    ->Unit(benchmark::kMillisecond);
// Line breaks in the walls: every side row scrolls as well.
BENCHMARK_CAPTURE(locatedBox, widest_deepest_border10, Located{32767, 10, -32768, 1, 32767})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(locatedBox, widest_deepest_border7, Located{32767, 7, -32768, 1, 32767})
    ->Unit(benchmark::kMillisecond);
// A width below 6 fails every side row's blanks as well as its locate.
BENCHMARK_CAPTURE(locatedBox, narrow_deepest_border65, Located{1, 65, -32768, 1, 32767})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(locatedBox, narrow_deepest_border10_column81, Located{1, 10, -32768, 81, 32767})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(locatedBox, widest_deepest_border32767, Located{32767, 32767, -32768, 1, 32767})
    ->Unit(benchmark::kMillisecond);
// Rows 1 to 25 all placed, the last two scrolling.
BENCHMARK_CAPTURE(locatedBox, widest_on_screen_border65, Located{32767, 65, 1, 1, 25})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(locatedBox, example, Located{40, 219, 5, 10, 12})->Unit(benchmark::kMillisecond);

struct Case {
  std::string name;
  std::string keys;
  std::function<void(Console&, CodeFile&)> builder;
};

// Each case once; the worst one's CPU time is the figure that counts.
void sweep(benchmark::State& state, const std::vector<Case>& cases) {
  ScratchDir dir;
  double worst = 0, total = 0;
  std::string worstName;
  for (auto _ : state) {
    for (const Case& c : cases) {
      const double t0 = cpuSeconds();
      runBuilder(dir.path(), c.keys, c.builder);
      const double t = cpuSeconds() - t0;
      total += t;
      if (t > worst) {
        worst = t;
        worstName = c.name;
      }
    }
  }
  state.counters["cases"] = static_cast<double>(cases.size());
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["mean_ms"] = total * 1e3 / static_cast<double>(cases.size() * state.iterations());
  state.SetLabel("worst: " + worstName);
}

std::string name(const Located& v) {
  return "W=" + std::to_string(v.w) + " C=" + std::to_string(v.c) + " T=" + std::to_string(v.t) +
         " L=" + std::to_string(v.l) + " B=" + std::to_string(v.b);
}

Case locatedCase(const Located& v) {
  return {name(v), located(v), [](Console& con, CodeFile& file) { LocatedBox(con, file); }};
}

// For every border code: every pair of top and bottom rows, with the width
// and the column running through every value against both; then the
// deepest box (T = -32768, B = 32767) for every width at columns 1 and 81
// and for every column at the widest width.
std::vector<Case> locatedTable() {
  std::vector<Case> out;
  constexpr int n = static_cast<int>(std::size(kValues));
  std::vector<int> borders(std::begin(kBorders), std::end(kBorders));
  borders.insert(borders.end(), std::begin(kOutsideBorders), std::end(kOutsideBorders));
  for (int c : borders) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        out.push_back(
            locatedCase({kValues[(i + j) % n], c, kValues[i], kValues[(i + 5 * j) % n], kValues[j]}));
    for (int w : kValues)
      for (int l : {1, 81}) out.push_back(locatedCase({w, c, -32768, l, 32767}));
    for (int l : kValues) out.push_back(locatedCase({32767, c, -32768, l, 32767}));
  }
  return out;
}

std::vector<int> everyCode() {
  std::vector<int> codes(std::begin(kBorders), std::end(kBorders));
  codes.insert(codes.end(), std::begin(kValues), std::end(kValues));
  return codes;
}

std::vector<Case> fullTable() {
  std::vector<Case> out;
  for (int c : everyCode())
    out.push_back({"C=" + std::to_string(c), std::to_string(c) + "\r",
                   [](Console& con, CodeFile& file) { FullScreenBox(con, file); }});
  return out;
}

// Each size with the codes taken in turn from every starting point.
std::vector<Case> rollTable() {
  std::vector<Case> out;
  const std::vector<int> codes = everyCode();
  for (int size : {2, 4, 8, 10})
    for (std::size_t start = 0; start < codes.size(); ++start) {
      std::string keys, label = std::to_string(size) + ":";
      for (int k = 0; k < size; ++k) {
        const int code = codes[(start + static_cast<std::size_t>(k)) % codes.size()];
        keys += std::to_string(code) + "\r";
        label += ' ';
        label += std::to_string(code);
      }
      out.push_back({label, keys, [size](Console& con, CodeFile& file) { RollYourOwnBox(con, file, size); }});
    }
  return out;
}

std::vector<Case> specialTable() {
  std::vector<Case> out;
  for (char letter = 'A'; letter <= 'L'; ++letter)
    out.push_back({std::string(1, letter), "",
                   [letter](Console& con, CodeFile& file) { SpecialBox(con, file, letter); }});
  return out;
}

BENCHMARK_CAPTURE(sweep, located, locatedTable())->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweep, full, fullTable())->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweep, rollYourOwn, rollTable())->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweep, special, specialTable())->Iterations(1)->Unit(benchmark::kMillisecond);

// A run of N copies of one code as one item, from the middle of a filled
// screen: flat once N fills the screen. The text form must first be read
// through, so it grows with N, but only at the speed of a memory scan.
void runItem(benchmark::State& state, std::uint8_t code) {
  Screen s;
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    s.locate(12, 40);
    s.writeItem(code, n);
    benchmark::DoNotOptimize(s.frame().cells.data());
  }
}
BENCHMARK_CAPTURE(runItem, glyph, std::uint8_t{65})->Arg(10)->Arg(1000)->Arg(100000)->Arg(10000000);
BENCHMARK_CAPTURE(runItem, lineBreak, std::uint8_t{10})->Arg(10)->Arg(1000)->Arg(100000)->Arg(10000000);
BENCHMARK_CAPTURE(runItem, tab, std::uint8_t{9})->Arg(10)->Arg(1000)->Arg(100000)->Arg(10000000);
BENCHMARK_CAPTURE(runItem, left, std::uint8_t{29})->Arg(10)->Arg(1000)->Arg(100000)->Arg(10000000);

void textItem(benchmark::State& state) {
  Screen s;
  const std::string text(static_cast<std::size_t>(state.range(0)), 'A');
  for (auto _ : state) {
    s.locate(12, 40);
    s.writeItem(text);
    benchmark::DoNotOptimize(s.frame().cells.data());
  }
}
BENCHMARK(textItem)->Arg(10)->Arg(1000)->Arg(100000)->Arg(10000000);

// The character-by-character write, for scale.
void putByPut(benchmark::State& state) {
  Screen s;
  const auto n = state.range(0);
  for (auto _ : state) {
    s.locate(12, 40);
    for (std::int64_t i = 0; i < n; ++i) s.put(65);
    benchmark::DoNotOptimize(s.frame().cells.data());
  }
}
BENCHMARK(putByPut)->Arg(10)->Arg(1000)->Arg(100000)->Arg(10000000);

}  // namespace
}  // namespace keltun
