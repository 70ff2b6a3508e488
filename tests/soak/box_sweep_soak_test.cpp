// Every builder at the extremes of what its entries accept: for each case
// the saved file, run by the test BASIC character by character, must show
// the screen that the builder drew with its runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders/Builders.h"
#include "support/BoxRun.h"

namespace keltun {
namespace {

using testing::typed;

constexpr int kValues[] = {-32768, -1, 0, 1, 22, 23, 24, 25, 79, 80, 81, 32767};
constexpr int kBorders[] = {7, 9, 10, 12, 13, 28, 29, 30, 31, 65, 219};

struct Case {
  std::string name;
  std::string answers;
  testing::Builder builder;
  testing::Seen seen = testing::Seen::UnderPanel;
};

Case located(int w, int c, int t, int l, int b) {
  const std::string name = "located " + std::to_string(w) + ' ' + std::to_string(c) + ' ' +
                           std::to_string(t) + ' ' + std::to_string(l) + ' ' + std::to_string(b);
  return {name, typed({w, c}) + std::to_string(t) + "," + std::to_string(l) + "\r" + typed({b}), LocatedBox,
          testing::Seen::AtPause};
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
  out.reserve(codes.size() * 5 + 12);
  for (int c : codes) out.push_back({"full " + std::to_string(c), typed({c}), FullScreenBox});
  for (int size : {2, 4, 8, 10})
    for (std::size_t start = 0; start < codes.size(); ++start) {
      std::string keys, name = "roll " + std::to_string(size);
      for (int k = 0; k < size; ++k) {
        const int code = codes[(start + static_cast<std::size_t>(k)) % codes.size()];
        keys += std::to_string(code) + "\r";
        name += ' ' + std::to_string(code);
      }
      out.push_back(
          {name, keys, [size](Console& con, CodeFile& file) { return RollYourOwnBox(con, file, size); }});
    }
  for (char letter = 'A'; letter <= 'L'; ++letter)
    out.push_back({std::string("special ") + letter, "",
                   [letter](Console& con, CodeFile& file) { return SpecialBox(con, file, letter); }});
  return out;
}

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_TRUE(testing::redraws(testing::runBox(c.answers, c.builder, c.seen))) << c.name;
}

class BoxSweepLocated : public ::testing::TestWithParam<int> {};

TEST_P(BoxSweepLocated, SavedFileRedrawsTheBox) { check(locatedCases(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Border, BoxSweepLocated, ::testing::ValuesIn(kBorders));
// Codes outside 0-255 draw their low 8 bits and are saved as typed.
INSTANTIATE_TEST_SUITE_P(OutsideBorder, BoxSweepLocated, ::testing::Values(-1, 256, 32767));

TEST(BoxSweepOthers, SavedFileRedrawsTheBox) { check(otherCases()); }

}  // namespace
}  // namespace keltun
