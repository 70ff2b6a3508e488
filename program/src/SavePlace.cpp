// Where a save goes: what stands at TESTBOX.BAS, followed through a
// symlink or refused, and a device written straight through.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "SaveWays.h"
#include "console/Error.h"

namespace keltun::save {

// The device number counts too: a freed inode may come back as the node of
// another device.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_rdev == b.st_rdev &&
         (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

Place locate(const fs::path& name) {
  Place p{name};
  if (::lstat(name.c_str(), &p.st) != 0) {
    if (errno != ENOENT) throwFileError(errno);
    return p;
  }
  p.exists = true;
  if (S_ISLNK(p.st.st_mode)) {
    // Followed by the kernel, so its own rules on links in shared
    // directories hold; a link to nothing is refused as Path not found.
    const int probe = retried([&] { return ::open(name.c_str(), O_PATH | O_CLOEXEC); });
    if (probe < 0) throwFileError(errno);
    struct stat followed {};
    const int got = ::fstat(probe, &followed) == 0 ? 0 : errno;
    ::close(probe);
    if (got != 0) throwFileError(got);
    char* real = ::realpath(name.c_str(), nullptr);
    if (real == nullptr) throwFileError(errno);
    p.path = real;
    std::free(real);
    if (::lstat(p.path.c_str(), &p.st) != 0) throwFileError(errno);
    // The link changed while we looked.
    if (!sameFile(p.st, followed)) throw BasicError(err::PathFileAccessError);
  }
  if (S_ISDIR(p.st.st_mode)) throwFileError(EISDIR);
  // A FIFO would hang the save, and a block device is no place for a box.
  if (!S_ISREG(p.st.st_mode) && !S_ISCHR(p.st.st_mode)) throw BasicError(err::PathFileAccessError);
  return p;
}

// Opens the device that was examined, not whatever took its name since:
// no symlink is followed, a FIFO cannot block the open, and the node must
// be the same one.
int openDevice(const Place& p) {
  const int fd = retried(
      [&] { return ::open(p.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); });
  if (fd < 0) throwFileError(errno == ENXIO ? ELOOP : errno);  // ENXIO: a FIFO with no reader
  struct stat now {};
  int e = ::fstat(fd, &now) == 0 ? 0 : errno;
  if (e == 0 && (!sameFile(now, p.st) || !S_ISCHR(now.st_mode))) {
    ::close(fd);
    throw BasicError(err::PathFileAccessError);
  }
  const int flags = e == 0 ? ::fcntl(fd, F_GETFL) : -1;
  if (e == 0 && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) e = errno;
  if (e != 0) {
    ::close(fd);
    throwFileError(e);
  }
  return fd;
}

int finishDevice(int fd) {
  // Most devices cannot be synced, and say so with EINVAL.
  if (retried([&] { return ::fsync(fd); }) != 0 && errno != EINVAL && errno != EROFS) {
    const int e = errno;
    ::close(fd);
    return e;
  }
  return closeFd(fd);
}

}  // namespace keltun::save
