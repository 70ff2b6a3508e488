/*
 * Turns a frame into text that a test can compare and print, and reports where two such texts
 * part. The glyphs come from rowsLook. The colours take two steps: inksOf collects a legend from
 * the frame, then coloursLook writes one letter per cell by searching that legend. Both steps
 * compare through matches, so they agree on what counts as the same colour.
 */
#include "support/Look.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "host/FrameText.h"

namespace keltun::testing {

namespace {

constexpr std::string_view kColourNames[16] = {"black",     "blue",          "green",       "cyan",
                                               "red",       "magenta",       "brown",       "white",
                                               "grey",      "light blue",    "light green", "light cyan",
                                               "light red", "light magenta", "yellow",      "bright white"};
// Letters are handed out by position, so the length, 62, is also the limit on a legend. '?' stays
// out because coloursLook writes it for a missing colour.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Blink counts as part of the colour: two cells alike but for blinking need two letters.
bool matches(const Ink& ink, const Cell& cell) {
  return ink.fg == cell.foreground() && ink.bg == cell.background() && ink.blink == cell.blinks();
}

// A final line end adds no empty line: "a\n" and "a" both give one line.
std::vector<std::string> linesOf(std::string_view t) {
  std::vector<std::string> v;
  std::istringstream in{std::string(t)};
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace

std::string rowsLook(const Frame& f, int r1, int r2) {
  std::string out;
  for (int r = r1; r <= r2; ++r) {
    out += '|';
    out += rowText(f, r);
    out += "|\n";
  }
  return out;
}

std::string coloursLook(const Frame& f, const std::vector<Ink>& legend, int r1, int r2) {
  std::string out;
  for (int r = r1; r <= r2; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      // The first match wins if a legend lists a colour twice.
      const auto ink =
          std::find_if(legend.begin(), legend.end(), [&](const Ink& i) { return matches(i, f.at(r, c)); });
      out += ink == legend.end() ? '?' : ink->letter;
    }
    out += '\n';
  }
  return out;
}

std::vector<Ink> inksOf(const Frame& f) {
  std::vector<Ink> inks;
  for (const Cell& cell : f.cells) {
    if (std::any_of(inks.begin(), inks.end(), [&](const Ink& i) { return matches(i, cell); })) continue;
    // Checked before the size is used as an index: with two inks held, the next gets kLetters[2],
    // 'C'.
    if (inks.size() == kLetters.size()) throw std::runtime_error("more colours than letters");
    inks.push_back({kLetters[inks.size()], cell.foreground(), cell.background(), cell.blinks()});
  }
  return inks;
}

std::string inkText(const Ink& k) {
  std::ostringstream s;
  // Both colours index a table of 16 names, so they must lie in 0 to 15.
  s << k.letter << " " << k.fg << " " << kColourNames[k.fg] << " on " << k.bg << " " << kColourNames[k.bg];
  if (k.blink) s << ", blinking";
  return s.str();
}

std::string lineDiff(std::string_view want, std::string_view got) {
  const auto a = linesOf(want), b = linesOf(got);
  std::ostringstream out;
  // Runs to the longer text's end; a side that has run out prints "(none)", which tells a missing
  // line from an empty one.
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string* x = i < a.size() ? &a[i] : nullptr;
    const std::string* y = i < b.size() ? &b[i] : nullptr;
    if (x && y && *x == *y) continue;
    out << "line " << i + 1 << ":\n  wanted " << (x ? *x : "(none)") << "\n     got " << (y ? *y : "(none)")
        << "\n";
  }
  return out.str();
}

std::string look(std::string_view text) {
  // Only one line end goes, so "\n\nA" keeps its blank first row.
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  return std::string(text);
}

}  // namespace keltun::testing
