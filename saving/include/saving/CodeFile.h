#pragma once
// TESTBOX.BAS, the BASIC program that redraws a saved box: lines of cp437
// bytes ended by CR LF, first line "CLS".
//
// A save is written to a temporary file beside TESTBOX.BAS and renamed over
// it on Close, so a failed save never leaves a truncated file behind.

#include <filesystem>
#include <string>
#include <string_view>

#include "console/NumberText.h"

namespace keltun {

class CodeFile {
 public:
  static constexpr std::string_view kName = "TESTBOX.BAS";

  // The file lives in `dir`; the program uses the current directory.
  explicit CodeFile(std::filesystem::path dir = ".");
  ~CodeFile();
  CodeFile(const CodeFile&) = delete;
  CodeFile& operator=(const CodeFile&) = delete;

  // Starts a fresh file holding "CLS". File errors throw BasicError with the
  // matching code (61 Disk full, 70 Permission denied, ...).
  void open();
  // Appends one line and its CR LF; code 52 when no file is open.
  void writeLine(std::string_view bytes);
  // Finishes the file on disk; nothing when none is open.
  void close();
  // The error trap's reset: a file holding only "CLS", closed.
  void reset();
  bool isOpen() const;

  std::filesystem::path path() const;

 private:
  struct Impl;
  Impl* impl_;
};

// One saved line from its pieces: texts as they are, numbers in their number
// text, nothing between them.
inline void appendPiece(std::string& out, std::string_view s) { out += s; }
inline void appendPiece(std::string& out, const char* s) { out += s; }
inline void appendPiece(std::string& out, const std::string& s) { out += s; }
inline void appendPiece(std::string& out, int v) { out += numberText(v); }
inline void appendPiece(std::string& out, float v) { out += numberText(v); }

template <typename... P>
std::string pieces(const P&... p) {
  std::string out;
  (appendPiece(out, p), ...);
  return out;
}

}  // namespace keltun
