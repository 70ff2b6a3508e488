#include "support/Harness.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/cp437.h"

namespace keltun::testing {

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "keltun-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string cp(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    const int code = cp437::codeOf(c);
    if (code < 0) throw std::runtime_error("no cp437 code in test text");
    out.push_back(static_cast<char>(code));
    i += len;
  }
  return out;
}

std::string basFile(std::initializer_list<std::string_view> utf8Lines) {
  std::string out = "CLS\r\n";
  for (auto l : utf8Lines) out += cp(l) + "\r\n";
  return out;
}

Next Harness::run(Next first) {
  Next next = first;
  try {
    while (next != Next::End) next = runScreen(next, con, file);
  } catch (const HeadlessHost::ScriptEnded&) {
  }
  con.flush();
  return next;
}

std::optional<int> Harness::runProgram() {
  try {
    const int status = keltun::runProgram(con, file);
    return status;
  } catch (const HeadlessHost::ScriptEnded&) {
    con.flush();
    return std::nullopt;
  }
}

std::string rowText(const Frame& frame, int r) {
  std::string out;
  for (int c = 1; c <= kCols; ++c) cp437::appendUtf8(out, frame.at(r, c).ch);
  return out;
}

std::string bytesAt(const Frame& f, int row, int col, int n) {
  std::string out;
  for (int c = col; c < col + n; ++c) out.push_back(static_cast<char>(f.at(row, c).ch));
  return out;
}

int fgOf(const Frame& f, int r, int c) { return f.at(r, c).foreground(); }
int bgOf(const Frame& f, int r, int c) { return f.at(r, c).background(); }

std::string rep(int n, std::string_view s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string Harness::row(int r) { return rowText(con.screen().frame(), r); }

std::string Harness::screenText() {
  std::string out;
  for (int r = 1; r <= kRows; ++r) out += row(r) + "\n";
  return out;
}

}  // namespace keltun::testing
