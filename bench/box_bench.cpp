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
#include <string>
#include <vector>

#include "builders/Builders.h"
#include "console/Console.h"
#include "host/HeadlessHost.h"
#include "program/CodeFile.h"

namespace keltun {
namespace {

class ScratchDir {
 public:
  ScratchDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "keltun-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    path_ = templ;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

[[maybe_unused]] double cpuSeconds() {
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
  CodeFile file(dir);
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

[[maybe_unused]] constexpr int kValues[] = {-32768, -1, 0, 1, 22, 23, 24, 25, 79, 80, 81, 32767};
[[maybe_unused]] constexpr int kBorders[] = {7, 9, 10, 12, 13, 28, 29, 30, 31, 65, 219};

// The named worst cases, each on its own.
void locatedBox(benchmark::State& state, Located v) {
  ScratchDir dir;
  for (auto _ : state) runLocated(dir.path(), v);
}
BENCHMARK_CAPTURE(locatedBox, widest_deepest_border65, Located{32767, 65, -32768, 1, 32767})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(locatedBox, widest_deepest_border12, Located{32767, 12, -32768, 1, 32767})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(locatedBox, widest_deepest_border7, Located{32767, 7, -32768, 1, 32767})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(locatedBox, example, Located{40, 219, 5, 10, 12})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace keltun
