/*
 * Implements the recording host and the helpers that read, build and compare screens for the
 * tests. RecordingHost copies what passes through present and wait, then leaves the real work to
 * HeadlessHost. The readers take rows and columns from 1, bytesAt being the base of rowBytes, and
 * the expect functions report only the first difference per row or rectangle so that one fault
 * does not flood the output.
 */
#include "support/ConsoleHarness.h"

#include <stdexcept>

namespace keltun::testing {

// A glyph that cp437 lacks throws, so a typing mistake in a test cannot turn into a wrong
// expectation.
std::string cp(std::string_view text) {
  std::optional<std::string> bytes = kit::cp437Bytes(text);
  if (!bytes) throw std::runtime_error("no cp437 code in test text");
  return *std::move(bytes);
}

std::string basFile(std::initializer_list<std::string_view> utf8Lines) {
  std::string out = "CLS\r\n";
  for (auto l : utf8Lines) out += cp(l) + "\r\n";
  return out;
}

std::string rep(int n, std::string_view s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The frame is stored by value, so later drawing cannot alter a recorded shot.
void RecordingHost::present(const Frame& frame) {
  HeadlessHost::present(frame);
  shots.push_back({now(), frame});
}

void RecordingHost::wait(std::optional<Ticks> deadline) {
  // A pause may wait more than once towards one deadline.
  if (deadline && deadline != lastDeadline_) {
    // Remembering the deadline makes repeated waits towards it count as one pause. A wait without
    // a deadline is not recorded as a pause at all. The length is taken before time moves: a
    // deadline of 127 at tick 0 gives 127.
    lastDeadline_ = deadline;
    paused.push_back(frame());
    pauseLengths.push_back(*deadline - now());
    if (onPause) onPause();
  }
  HeadlessHost::wait(deadline);
}

std::string rowBytes(const Frame& f, int r) { return bytesAt(f, r, 1, kCols); }

// The caller keeps col + n - 1 within the 80 columns; nothing is cut here, unlike in put.
std::string bytesAt(const Frame& f, int row, int col, int n) {
  std::string out;
  for (int c = col; c < col + n; ++c) out.push_back(static_cast<char>(f.at(row, c).ch));
  return out;
}

int fgOf(const Frame& f, int r, int c) { return f.at(r, c).foreground(); }
int bgOf(const Frame& f, int r, int c) { return f.at(r, c).background(); }

Image blankImage() {
  Image img;
  img.fill(std::string(kCols, ' '));
  return img;
}

// Overwrites in place, so the row keeps its length: "ABC" at column 79 writes A and B to columns
// 79 and 80 and drops C.
void put(Image& img, int row, int col, std::string_view bytes) {
  std::string& r = img[static_cast<std::size_t>(row - 1)];
  for (std::size_t i = 0; i < bytes.size() && col - 1 + static_cast<int>(i) < kCols; ++i)
    r[static_cast<std::size_t>(col - 1) + i] = bytes[i];
}

void expectScreen(const Frame& f, const Image& want) {
  for (int r = 1; r <= kRows; ++r) {
    const std::string got = rowBytes(f, r);
    const std::string& exp = want[static_cast<std::size_t>(r - 1)];
    if (got == exp) continue;
    // The scan has no bound of its own. It stops because the rows are known to differ, provided
    // the expected row is 80 bytes long like the one shown.
    std::size_t c = 0;
    while (got[c] == exp[c]) ++c;
    ADD_FAILURE() << "row " << r << " differs from column " << c + 1 << " (code "
                  << int(static_cast<unsigned char>(got[c])) << ", expected "
                  << int(static_cast<unsigned char>(exp[c])) << ")\n   got: " << glyphs(got)
                  << "\nwanted: " << glyphs(exp);
  }
}

void expectColours(const Frame& f, int r1, int c1, int r2, int c2, int fg, int bg) {
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      if (fgOf(f, r, c) != fg || bgOf(f, r, c) != bg) {
        ADD_FAILURE() << "cell " << r << "," << c << " is " << fgOf(f, r, c) << " on " << bgOf(f, r, c)
                      << ", expected " << fg << " on " << bg << " in rows " << r1 << "-" << r2 << ", columns "
                      << c1 << "-" << c2;
        // Leaves both loops at the first wrong cell, giving one failure per rectangle.
        return;
      }
    }
}

std::string ConsoleHarness::screenText() {
  std::string out;
  for (int r = 1; r <= kRows; ++r) out += row(r) + "\n";
  return out;
}

}  // namespace keltun::testing
