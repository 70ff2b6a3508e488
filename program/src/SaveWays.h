#pragma once
// The ways a save reaches TESTBOX.BAS, private to CodeFile, and what they
// share:
//
//   SavePlace.cpp     what stands at the name (the file a symlink points to,
//                     or a refusal), and a device written straight through
//   SaveRename.cpp    a temporary file beside it, given the old file's
//                     owner, attributes and mode, renamed over it
//   SaveInPlace.cpp   the file rewritten where it is, put back or finished
//                     after a failure
//
// Calls that fail return an errno (or -1 with errno set, for a descriptor)
// for CodeFile to report; those that cannot go on throw BasicError.

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string_view>

#include "host/TempFiles.h"
#include "program/CodeFile.h"

namespace keltun::save {

namespace fs = std::filesystem;

[[noreturn]] void throwFileError(int errnum);

// Calls `call` again for as long as a signal cuts it short: an interrupted
// call is no failure of the save.
template <typename Call>
auto retried(Call call) {
  auto r = call();
  while (r == -1 && errno == EINTR) r = call();
  return r;
}

// 0, or the errno. The descriptor is released even when close reports an
// error, and an interrupted close has done its work (the data was synced).
int closeFd(int f);

// Keeps every signal back while a file and the signal handler's record of it
// change together, or while a file rewritten in place holds a mix of old and
// new bytes.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// One write(2), or pwrite(2) at `at` when that is not negative, within the
// room the disk gives; an interrupted call is repeated, the room asked once.
ssize_t writeOnce(int fd, const CodeFile::Disk& disk, std::string_view bytes, off_t at);

// What the save will write to.
struct Place {
  fs::path path;  // TESTBOX.BAS, or the file its symlink points to
  bool exists = false;
  struct stat st {};
};

// What stands at `name`, followed through a symlink; a directory, FIFO,
// socket or block device, or a symlink to nothing, throws.
Place locate(const fs::path& name);
// The device number counts too: a freed inode may come back as the node of
// another device.
bool sameFile(const struct stat& a, const struct stat& b);

// The character device `p` examined, opened for writing.
int openDevice(const Place& p);
// Syncs and closes the device; 0 or the errno.
int finishDevice(int fd);

// A new temporary file beside `where`, that nobody else may open, entered
// in `temps` and named in `name`; -1 and errno when none can be made.
int createTemp(TempFileRegistry& temps, const fs::path& where, fs::path& name);
// Gives it what a file created with 0666 gets in `where`.
void giveNewFileMode(int fd, const fs::path& where);
// Gives it the old file's owner, group, extended attributes and permission
// bits; false when one of them cannot be given.
bool takeOver(int fd, const Place& old);
// Syncs and closes the temporary file (always) and renames it over `target`;
// 0 or the errno. `temp` is cleared, and the registry, once it is renamed.
int finishRename(int fd, TempFileRegistry& temps, fs::path& temp, const fs::path& target);

// The file `p` examined, opened to be read and rewritten in place.
int openInPlace(const Place& p);
// Writes `text` over the file; 0 or the errno of the first failure, after
// which the file is the old one or the new one, whole, unless `damaged`.
int rewriteInPlace(int fd, const CodeFile::Disk& disk, std::string_view text, bool& damaged);

}  // namespace keltun::save
