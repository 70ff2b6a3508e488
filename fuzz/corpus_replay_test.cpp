// Every committed fuzz input, the seed corpus and the regressions that were
// once crashes, replayed through the fuzz bodies on each build (the
// sanitizer build included). A fault aborts with the input's name on stderr.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Targets.h"
#include "support/Kit.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using Body = int (*)(const std::uint8_t*, std::size_t);

int replay(const std::string& target, Body body) {
  std::vector<fs::path> inputs;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(KELTUN_FUZZ_DIR) / kind / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) inputs.push_back(e.path());
  }
  std::sort(inputs.begin(), inputs.end());
  for (const auto& p : inputs) {
    std::fprintf(stderr, "replaying %s\n", p.c_str());
    const std::string bytes = kit::readFile(p);
    body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  return static_cast<int>(inputs.size());
}

TEST(FuzzReplay, Entry) { EXPECT_GT(replay("entry", fuzz::entry), 0); }
TEST(FuzzReplay, Screen) { EXPECT_GT(replay("screen", fuzz::screen), 0); }
TEST(FuzzReplay, Runs) { EXPECT_GT(replay("runs", fuzz::runs), 0); }
TEST(FuzzReplay, Program) { EXPECT_GT(replay("program", fuzz::program), 0); }
TEST(FuzzReplay, KeyDecoder) { EXPECT_GT(replay("keyDecoder", fuzz::keyDecoder), 0); }

}  // namespace
}  // namespace keltun
