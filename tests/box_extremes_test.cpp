// The builders at the extremes of what their entries accept: every screen on
// show as a pause begins, the last screen and TESTBOX.BAS must stay exactly
// as recorded in box_extremes.txt (digests, one case a line).
//
// To record the cases anew (only when a change of behaviour is meant), run
// these tests with KELTUN_RECORD_EXTREMES=<dir>: each test writes its lines
// to a file there, and the sorted lines of all of them are the record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "builders/Builders.h"
#include "support/Harness.h"

namespace keltun {
namespace {

const std::filesystem::path kRecord = std::filesystem::path(__FILE__).parent_path() / "box_extremes.txt";

constexpr int kValues[] = {-32768, -1, 0, 1, 22, 23, 24, 25, 79, 80, 81, 32767};
constexpr int kBorders[] = {7, 9, 10, 12, 13, 28, 29, 30, 31, 65, 219};

struct Digest {
  std::uint64_t h = 1469598103934665603ULL;
  void add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ULL;
    }
  }
  void add(const Frame& f) {
    for (const Cell& c : f.cells) add(static_cast<std::uint64_t>(c.ch) << 8 | c.attr);
    add(static_cast<std::uint64_t>(f.cursorRow) << 32 | static_cast<std::uint32_t>(f.cursorCol));
    add(static_cast<std::uint64_t>(f.cursorVisible) << 16 | static_cast<std::uint64_t>(f.cursorShape) << 8 |
        f.border);
  }
  void add(std::string_view bytes) {
    add(bytes.size());
    for (char c : bytes) add(static_cast<unsigned char>(c));
  }
};

// One builder run with its answers and a save: "<screens> <file> <bells>".
std::string outcome(const std::string& keys, const std::function<void(Console&, CodeFile&)>& builder) {
  testing::TempDir dir;
  testing::RecordingHost host;
  Console con(host);
  TempFileSlot temps;
  CodeFile file(temps, dir.path());
  host.type(keys + "1\r");
  try {
    builder(con, file);
  } catch (const HeadlessHost::ScriptEnded&) {
  }
  con.flush();
  Digest screens;
  for (const Frame& f : host.paused) screens.add(f);
  screens.add(con.screen().frame());
  Digest saved;
  saved.add(testing::readFile(file.path()));
  std::ostringstream out;
  out << std::hex << screens.h << ' ' << saved.h << std::dec << ' ' << host.bells();
  return out.str();
}

struct Case {
  std::string name;
  std::string keys;
  std::function<void(Console&, CodeFile&)> builder;
};

std::string typed(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += std::to_string(v) + "\r";
  return out;
}

Case located(int w, int c, int t, int l, int b) {
  std::ostringstream name;
  name << "located " << w << ' ' << c << ' ' << t << ' ' << l << ' ' << b;
  const std::string keys = typed({w, c}) + std::to_string(t) + "," + std::to_string(l) + "\r" + typed({b});
  return {name.str(), keys, [](Console& con, CodeFile& file) { LocatedBox(con, file); }};
}

// For one border code: every pair of top and bottom rows, with the width and
// the column running through every value against both of them, and the
// widest, deepest box at the columns that matter.
std::vector<Case> locatedCases(int c) {
  std::vector<Case> out;
  constexpr int n = static_cast<int>(std::size(kValues));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      out.push_back(located(kValues[(i + j) % n], c, kValues[i], kValues[(i + 5 * j) % n], kValues[j]));
  for (int l : {-32768, 0, 1, 79, 80, 81}) out.push_back(located(32767, c, -32768, l, 32767));
  // Every other width as deep, in the first column and past the last one.
  for (int w : kValues)
    if (w != 32767)
      for (int l : {1, 81}) out.push_back(located(w, c, -32768, l, 32767));
  for (int w : kValues) out.push_back(located(w, c, 1, 1, 25));
  return out;
}

std::vector<Case> otherCases() {
  std::vector<Case> out;
  std::vector<int> codes(std::begin(kBorders), std::end(kBorders));
  codes.insert(codes.end(), std::begin(kValues), std::end(kValues));
  for (int c : codes)
    out.push_back({"full " + std::to_string(c), typed({c}),
                   [](Console& con, CodeFile& file) { FullScreenBox(con, file); }});
  for (int size : {2, 4, 8, 10})
    for (std::size_t start = 0; start < codes.size(); ++start) {
      std::string keys, name = "roll " + std::to_string(size);
      for (int k = 0; k < size; ++k) {
        const int code = codes[(start + static_cast<std::size_t>(k)) % codes.size()];
        keys += std::to_string(code) + "\r";
        name += ' ';
        name += std::to_string(code);
      }
      out.push_back({name, keys, [size](Console& con, CodeFile& file) { RollYourOwnBox(con, file, size); }});
    }
  for (char letter = 'A'; letter <= 'L'; ++letter)
    out.push_back({std::string("special ") + letter, "",
                   [letter](Console& con, CodeFile& file) { SpecialBox(con, file, letter); }});
  return out;
}

std::map<std::string, std::string> recorded() {
  std::map<std::string, std::string> out;
  std::ifstream in(kRecord);
  std::string line;
  while (std::getline(in, line)) {
    const auto bar = line.find(" = ");
    if (bar != std::string::npos) out[line.substr(0, bar)] = line.substr(bar + 3);
  }
  return out;
}

void check(const std::vector<Case>& cases) {
  if (const char* dir = std::getenv("KELTUN_RECORD_EXTREMES")) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    std::ofstream out(std::filesystem::path(dir) / (name + ".txt"));
    for (const Case& c : cases) out << c.name << " = " << outcome(c.keys, c.builder) << '\n';
    return;
  }
  const auto want = recorded();
  for (const Case& c : cases) {
    const auto it = want.find(c.name);
    if (it == want.end()) {
      ADD_FAILURE() << "not recorded: " << c.name;
      continue;
    }
    // Written code 7s ring the host at most so often before the next frame.
    std::istringstream line(it->second);
    std::string screens, saved;
    std::uint64_t bells = 0;
    line >> screens >> saved >> bells;
    std::ostringstream expected;
    expected << screens << ' ' << saved << ' ' << std::min(bells, Console::kMaxRingsPerFrame);
    EXPECT_EQ(outcome(c.keys, c.builder), expected.str()) << c.name;
  }
}

class BoxExtremesLocated : public ::testing::TestWithParam<int> {};

TEST_P(BoxExtremesLocated, ScreensAndFileAsRecorded) { check(locatedCases(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Border, BoxExtremesLocated, ::testing::ValuesIn(kBorders));
// Codes outside 0-255 draw their low 8 bits and are saved as typed.
INSTANTIATE_TEST_SUITE_P(OutsideBorder, BoxExtremesLocated, ::testing::Values(-1, 256, 32767));

TEST(BoxExtremesOthers, ScreensAndFileAsRecorded) { check(otherCases()); }

}  // namespace
}  // namespace keltun
