// keltun-screenshot: runs the key scripts of a shot list headless and draws
// each resulting screen as a PNG with a VGA console font.
//
//   keltun-screenshot [--font FILE] [--out DIR] SHOTS [NAME...]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Font.h"
#include "Picture.h"
#include "support/Kit.h"
#include "support/Shots.h"

namespace fs = std::filesystem;
using namespace keltun::shot;

namespace {

constexpr const char* kDefaultFont = "/usr/share/consolefonts/default8x16.psf.gz";

// Returns the exit status 2, so main can return the call directly and a caller can tell a bad
// command line from a run that failed, which exits with 1.
int usage() {
  std::fprintf(stderr, "usage: keltun-screenshot [--font FILE] [--out DIR] SHOTS [NAME...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path fontPath = kDefaultFont;
  fs::path outDir = ".";
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A flag in last place has no value to take, so it fails this test and drops to the next
    // branch: a closing `--out` prints the usage text.
    if ((a == "--font" || a == "--out") && i + 1 < argc) {
      (a == "--font" ? fontPath : outDir) = argv[++i];
    } else if (a.starts_with("--")) {
      return usage();
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return usage();

  try {
    const Font font = Font::load(fontPath);
    const auto glyphs = cp437Glyphs(font);
    const auto shots = parseShots(readMaybeGzipped(args[0]));
    const std::set<std::string> wanted(args.begin() + 1, args.end());
    // Names are checked before the output directory is made, so a misspelt one stops the run
    // instead of drawing nothing. Without names the set stays empty, which the loop below takes as
    // every shot.
    for (const auto& name : wanted) {
      bool found = false;
      for (const auto& s : shots) found = found || s.name == name;
      if (!found) throw std::runtime_error("no picture named " + name + " in " + args[0]);
    }
    fs::create_directories(outDir);
    const keltun::kit::TempDir scratch("keltun-shot");
    int failures = 0;
    for (const auto& shot : shots) {
      if (!wanted.empty() && !wanted.contains(shot.name)) continue;
      // A shot that fails is reported and counted while the rest are still drawn; the count then
      // makes the exit status 1. Errors outside this block end the whole run.
      try {
        const fs::path out = outDir / (shot.name + ".png");
        writePng(out, render(takeShot(shot, scratch.path()), font, glyphs));
        std::printf("%s  %ju bytes\n", out.c_str(), static_cast<std::uintmax_t>(fs::file_size(out)));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "keltun-screenshot: %s\n", e.what());
        ++failures;
      }
    }
    return failures == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keltun-screenshot: %s\n", e.what());
    return 1;
  }
}
