// Golden screens: each key script in screens.keys runs headless through the
// whole program, and the screen at its moment must match NAME.txt beside
// this file; a script that saves must also leave exactly NAME.bas.
//
// KELTUN_UPDATE_GOLDEN=1 (or `make goldens`) writes the files afresh instead
// of comparing; review the diff before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "support/Harness.h"
#include "support/Look.h"
#include "support/Shots.h"

namespace keltun {
namespace {

namespace fs = std::filesystem;
using shot::Shot;

const fs::path kDir = KELTUN_GOLDEN_DIR;

using kit::readFile;

std::vector<Shot> scripts() { return shot::parseShots(readFile(kDir / "screens.keys")); }

bool updating() {
  const char* v = std::getenv("KELTUN_UPDATE_GOLDEN");
  return v && *v && std::string_view(v) != "0";
}

// The screen as a reviewer reads it: the cursor and border, the 25 rows of
// glyphs between bars, the cells whose code the glyphs cannot tell from a
// space, then one letter per cell for its colours, with the letters' legend.
std::string render(const Frame& f, const Shot& s, std::string_view keys) {
  std::ostringstream out;
  out << "# " << s.name << ": " << (s.pause ? "pause " + std::to_string(s.pause) : std::string("idle"))
      << " after keys: " << keys << "\n";
  out << "# cursor " << f.cursorRow << "," << f.cursorCol << (f.cursorVisible ? " shown " : " hidden ")
      << (f.cursorShape == CursorShape::Underline ? "underline" : "half block") << ", border "
      << int(f.border) << "\n";
  out << testing::rowsLook(f);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c) {
      const int code = f.at(r, c).ch;
      if (code == 0 || code == 255) out << "# code " << code << " at " << r << "," << c << "\n";
    }
  const std::vector<testing::Ink> inks = testing::inksOf(f);
  out << "# colours:";
  for (std::size_t i = 0; i < inks.size(); ++i)
    out << (i % 3 ? "   " : "\n#   ") << testing::inkText(inks[i]);
  out << "\n" << testing::coloursLook(f, inks);
  return out.str();
}

// TESTBOX.BAS as glyph lines, for a diff a reviewer can read.
std::string basLines(const std::string& bytes) {
  std::string out;
  for (char ch : bytes) {
    if (ch == '\r')
      out += "<CR>";
    else if (ch == '\n')
      out += "<LF>\n";
    else
      cp437::appendUtf8(out, static_cast<unsigned char>(ch));
  }
  return out;
}

std::string keysOf(const Shot& s) {
  // The script line's keys as written, for the file's heading.
  const std::string text = readFile(kDir / "screens.keys");
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (n == s.line) {
      std::istringstream f(line);
      std::string name, when, rest;
      f >> name >> when;
      if (when == "pause") f >> when;
      std::getline(f, rest);
      const auto start = rest.find_first_not_of(" \t");
      return start == std::string::npos ? "(none)" : rest.substr(start);
    }
  return "";
}

class Golden : public ::testing::TestWithParam<Shot> {};

}  // namespace
}  // namespace keltun

namespace keltun::shot {
// Failures name the script, not its bytes.
void PrintTo(const Shot& s, std::ostream* os) { *os << s.name << " (line " << s.line << ")"; }
}  // namespace keltun::shot

namespace keltun {
namespace {

TEST_P(Golden, Screen) {
  const Shot& s = GetParam();
  testing::TempDir scratch;
  // A name starting "gone-dir-" runs where the working directory is gone.
  const fs::path dir = s.name.starts_with("gone-dir-") ? scratch.path() / "gone" : scratch.path();
  const Frame frame = shot::takeShot(s, dir);
  const std::string screen = render(frame, s, keysOf(s));
  const fs::path bas = dir / "TESTBOX.BAS";
  const bool saved = fs::exists(bas);
  const std::string savedBytes = saved ? readFile(bas) : "";

  const fs::path screenFile = kDir / (s.name + ".txt");
  const fs::path basFile = kDir / (s.name + ".bas");
  if (updating()) {
    std::ofstream(screenFile, std::ios::binary) << screen;
    if (saved)
      std::ofstream(basFile, std::ios::binary) << savedBytes;
    else
      fs::remove(basFile);
    return;
  }
  ASSERT_TRUE(fs::exists(screenFile)) << screenFile << " is missing: KELTUN_UPDATE_GOLDEN=1 records it";
  const std::string want = readFile(screenFile);
  EXPECT_TRUE(want == screen) << s.name << ": the screen differs from " << screenFile << "\n"
                              << testing::lineDiff(want, screen);
  if (fs::exists(basFile)) {
    ASSERT_TRUE(saved) << s.name << ": no TESTBOX.BAS was saved";
    const std::string wantBas = readFile(basFile);
    EXPECT_TRUE(wantBas == savedBytes) << s.name << ": TESTBOX.BAS differs from " << basFile << "\n"
                                       << testing::lineDiff(basLines(wantBas), basLines(savedBytes));
  } else {
    EXPECT_FALSE(saved) << s.name << ": a TESTBOX.BAS was saved that " << basFile << " does not hold";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, Golden, ::testing::ValuesIn(scripts()), [](const auto& info) {
  std::string n = info.param.name;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
});

}  // namespace
}  // namespace keltun
