#pragma once
// TESTBOX.BAS, the BASIC program that redraws a saved box: lines of cp437
// bytes ended by CR LF, first line "CLS", no end-of-file mark.
//
// A save never leaves a half-written TESTBOX.BAS, and the file stays the
// user's: a symlink keeps pointing where it did, hard links, owner, group,
// extended attributes (ACLs among them) and permission bits stay (never a
// setuid, setgid or sticky bit). How it is written depends on what stands
// there:
//
//   nothing, or a plain file    a temporary file beside it, renamed over it on
//                               Close; created 0600 and given the old file's
//                               owner, attributes and mode (a new file: what
//                               0666 gets there) before its first byte
//   a symlink                   the same, beside the file it points to
//   a hard link, a file whose   rewritten in place on Close; only the bytes it
//   owner or attributes a new   overwrites are kept, and put back if the save
//   file could not keep, or a   fails (it needs to read them: a write-only
//   directory that takes no     file there is refused); whatever fails, the
//   new file                    file is the old one or the new one, whole, or
//                               damaged() says it is neither
//   a character device          written straight through (/dev/null, say),
//                               once it is known to be the node examined
//
// A symlink that points nowhere, or to a FIFO, socket or block device, is
// refused. The temporary file is entered in the registry the file is given,
// so that whoever ends the process early can remove it first.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/TempFiles.h"

namespace keltun {

// The error code for a failed file operation's errno: 61 Disk full (also
// for EFBIG, a file past the size limit), 70 Permission denied, 75 Path/File
// access error, 76 Path not found, 67 Too many files; 57 Device I/O error for
// EIO and anything unforeseen.
int fileErrorCode(int errnum);

class CodeFile {
 public:
  static constexpr std::string_view kName = "TESTBOX.BAS";

  // How much of one write the disk takes: `bytes` of them, or none and the
  // errno number `error`.
  struct Room {
    std::size_t bytes = 0;
    int error = 0;
  };
  // Asked before each write of `size` bytes. Tests hand in a disk that fills
  // up, to stand for a full one where none can be mounted; without one, the
  // file takes what the system takes.
  using Disk = std::function<Room(std::size_t size)>;

  // The file lives in `dir`; the program uses the current directory. A save's
  // temporary file stands in `temps` while it exists.
  explicit CodeFile(TempFileRegistry& temps, std::filesystem::path dir = ".", Disk disk = {});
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
  // After a failed in-place save that could neither put the old file back
  // nor finish the new one: the file holds parts of both.
  bool damaged() const;

  std::filesystem::path path() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace keltun
