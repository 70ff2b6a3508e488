#pragma once
// TESTBOX.BAS, the BASIC program that redraws a saved box: lines of cp437
// bytes ended by CR LF, first line "CLS", no end-of-file mark.
//
// A save is written to a temporary file beside TESTBOX.BAS and renamed over
// it on Close, so a failed save never leaves a truncated file where a good
// one stood:
//
//   open   ->  .TESTBOX.BAS.xxxxxx   "CLS\r\n"
//   write  ->  .TESTBOX.BAS.xxxxxx   + line "\r\n"
//   close  ->  fsync, rename over TESTBOX.BAS
//   error  ->  temporary file removed, TESTBOX.BAS as it was

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/NumberText.h"

namespace keltun {

// The error code for a failed file operation's errno: 61 Disk full,
// 70 Permission denied, 75 Path/File access error, 76 Path not found,
// 67 Too many files; 57 Device I/O error for EIO and anything unforeseen.
int fileErrorCode(int errnum);

class CodeFile {
 public:
  static constexpr std::string_view kName = "TESTBOX.BAS";

  // The system call that puts bytes into the file. Tests hand in one that
  // fails, to stand for a full disk where none can be mounted.
  using WriteFn = ssize_t (*)(int fd, const void* data, std::size_t size);

  // The file lives in `dir`; the program uses the current directory.
  explicit CodeFile(std::filesystem::path dir = ".", WriteFn write = nullptr);
  // A save still open is abandoned: the temporary file goes, TESTBOX.BAS stays.
  ~CodeFile();
  CodeFile(const CodeFile&) = delete;
  CodeFile& operator=(const CodeFile&) = delete;

  // Starts a fresh file holding "CLS" (a save already open is abandoned).
  // File errors throw BasicError with the code from fileErrorCode; a failed
  // save, here or later, leaves TESTBOX.BAS as it was.
  void open();
  // Appends the bytes exactly as given and CR LF; code 52 when no file is open.
  void writeLine(std::string_view bytes);
  // Finishes the file on disk under its name; nothing when none is open.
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
