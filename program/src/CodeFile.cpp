#include "program/CodeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#ifdef KELTUN_HAVE_XATTR
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/Error.h"

namespace keltun {

int fileErrorCode(int errnum) {
  switch (errnum) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::DiskFull;  // the file may grow no further
    case EACCES:
    case EPERM:
    case EROFS: return err::PermissionDenied;
    case ENOENT:
    case ENOTDIR: return err::PathNotFound;  // the directory is gone, or a symlink points nowhere
    case EISDIR:
    case ELOOP: return err::PathFileAccessError;
    case EMFILE:
    case ENFILE: return err::TooManyFiles;
    default: return err::DeviceIOError;  // EIO, and whatever we did not foresee
  }
}

namespace {

namespace fs = std::filesystem;

[[noreturn]] void throwFileError(int errnum) { throw BasicError(fileErrorCode(errnum)); }

// Six letters or digits; a clash with an existing name only costs a retry.
std::string uniqueSuffix(int attempt) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  auto x = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  x ^= static_cast<std::uint64_t>(::getpid()) << 32;
  x += static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15u;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 29;
  std::string s;
  for (int i = 0; i < 6; ++i, x /= kAlphabet.size()) s += kAlphabet[x % kAlphabet.size()];
  return s;
}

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

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the save will write to.
struct Place {
  fs::path path;  // TESTBOX.BAS, or the file its symlink points to
  bool exists = false;
  struct stat st {};
};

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
    const int probe = ::open(name.c_str(), O_PATH | O_CLOEXEC);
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

}  // namespace

struct CodeFile::Impl {
  enum class Way {
    Replace,  // into `temp`, renamed over `target` on close
    InPlace,  // into `text`, written over `target` on close
    Device,   // straight into `target`
  };

  Impl(TempFileRegistry& t, fs::path d, Disk k) : temps(t), dir(std::move(d)), disk(std::move(k)) {}

  TempFileRegistry& temps;
  fs::path dir;
  Disk disk;
  Way way = Way::Replace;
  int fd = -1;
  fs::path target;
  fs::path temp;
  std::string text;

  // Drops the save under way; TESTBOX.BAS is not touched.
  void abandon() noexcept {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temp.empty()) {
      SignalsHeld held;
      ::unlink(temp.c_str());
      temps.clear();
    }
    temp.clear();
    text.clear();
  }

  [[noreturn]] void fail(int errnum) {
    abandon();
    throwFileError(errnum);
  }

  // What write(2) does, within the room the disk gives.
  ssize_t write(std::string_view bytes) {
    std::size_t size = bytes.size();
    if (disk) {
      const Room room = disk(size);
      if (room.bytes == 0) {
        errno = room.error != 0 ? room.error : EIO;
        return -1;
      }
      size = std::min(size, room.bytes);
    }
    return ::write(fd, bytes.data(), size);
  }

  // 0, or the errno of the write that failed.
  int put(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return EIO;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
  }

  int putAt(off_t at, std::string_view bytes) {
    if (::lseek(fd, at, SEEK_SET) < 0) return errno;
    return put(bytes);
  }

  void putOrFail(std::string_view bytes) {
    if (const int e = put(bytes)) fail(e);
  }

  // A new file in `where`, created with 0666 less the umask and known to the
  // signal handler from its first moment.
  int createTemp(const fs::path& where) {
    int lastErr = EEXIST;
    for (int attempt = 0; attempt < 100 && lastErr == EEXIST; ++attempt) {
      std::string leaf = ".";
      leaf += kName;
      leaf += '.';
      leaf += uniqueSuffix(attempt);
      fs::path name = where / leaf;
      SignalsHeld held;
      const int f = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (f >= 0) {
        if (!temps.enter(name.c_str())) {
          ::unlink(name.c_str());
          ::close(f);
          errno = ENAMETOOLONG;
          return -1;
        }
        temp = std::move(name);
        return f;
      }
      lastErr = errno;
    }
    errno = lastErr;
    return -1;
  }

  // The temporary file takes the old file's owner, group, extended
  // attributes (its access ACL among them) and permission bits; false when
  // the owner cannot be given (we are not root) or an attribute not copied.
  bool takeOver(const Place& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st.st_uid || now.st_gid != old.st.st_gid) &&
        ::fchown(fd, old.st.st_uid, old.st.st_gid) != 0)
      return false;
    if (!copyAttributes(old.path)) return false;
    // A file system without permission bits (FAT, say) still gets the save.
    // Last, so that the ACL's mask and the group bits agree as they did.
    (void)::fchmod(fd, old.st.st_mode & 0777);
    return true;
  }

  // Every extended attribute of `from` onto the temporary file, and none
  // that `from` lacks (a directory's default ACL gives a new file one).
#ifndef KELTUN_HAVE_XATTR
  bool copyAttributes(const fs::path&) { return true; }  // there are none
#else
  bool copyAttributes(const fs::path& from) {
    std::string theirs, ours;
    if (!attributeNames(from.c_str(), -1, theirs) || !attributeNames(nullptr, fd, ours)) return false;
    for (std::size_t at = 0; at < ours.size(); at += std::strlen(ours.c_str() + at) + 1) {
      const char* name = ours.c_str() + at;
      if (!hasName(theirs, name) && ::fremovexattr(fd, name) != 0) return false;
    }
    std::string value;
    for (std::size_t at = 0; at < theirs.size(); at += std::strlen(theirs.c_str() + at) + 1) {
      const char* name = theirs.c_str() + at;
      if (!attributeValue(from.c_str(), name, value)) return false;
      if (::fsetxattr(fd, name, value.data(), value.size(), 0) != 0) return false;
    }
    return true;
  }

  static bool hasName(const std::string& names, std::string_view name) {
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1)
      if (name == names.c_str() + at) return true;
    return false;
  }

  // The names, each ended by NUL, of `path` (not followed) or of `f`. A file
  // system without extended attributes has none.
  static bool attributeNames(const char* path, int f, std::string& out) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      const ssize_t size = path ? ::llistxattr(path, nullptr, 0) : ::flistxattr(f, nullptr, 0);
      if (size < 0) {
        out.clear();
        return errno == ENOTSUP;
      }
      out.resize(static_cast<std::size_t>(size));
      const ssize_t got =
          path ? ::llistxattr(path, out.data(), out.size()) : ::flistxattr(f, out.data(), out.size());
      if (got >= 0) {
        out.resize(static_cast<std::size_t>(got));
        return true;
      }
      if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
    }
    return false;
  }

  static bool attributeValue(const char* path, const char* name, std::string& out) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      const ssize_t size = ::lgetxattr(path, name, nullptr, 0);
      if (size < 0) return false;
      out.resize(static_cast<std::size_t>(size));
      const ssize_t got = ::lgetxattr(path, name, out.data(), out.size());
      if (got >= 0) {
        out.resize(static_cast<std::size_t>(got));
        return true;
      }
      if (errno != ERANGE) return false;
    }
    return false;
  }
#endif

  // Opens the device that was examined, not whatever took its name since:
  // no symlink is followed, a FIFO cannot block the open, and the node must
  // be the same one.
  void openDevice(const Place& p) {
    fd = ::open(p.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) throwFileError(errno == ENXIO ? ELOOP : errno);  // ENXIO: a FIFO with no reader
    struct stat now {};
    if (::fstat(fd, &now) != 0) fail(errno);
    if (!sameFile(now, p.st) || !S_ISCHR(now.st_mode)) {
      abandon();
      throw BasicError(err::PathFileAccessError);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno);
  }

  void openInPlace(const Place& p) {
    // Read as well as written: the old bytes are what a failure puts back.
    fd = ::open(p.path.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throwFileError(errno);
    struct stat now {};
    if (::fstat(fd, &now) != 0) fail(errno);
    if (!sameFile(now, p.st)) {
      abandon();
      throw BasicError(err::PathFileAccessError);
    }
    way = Way::InPlace;
  }

  void open() {
    abandon();
    const Place p = locate(dir / kName);
    target = p.path;
    if (p.exists && S_ISCHR(p.st.st_mode)) {
      openDevice(p);
      way = Way::Device;
      putOrFail("CLS\r\n");
      return;
    }
    // A read-only TESTBOX.BAS refuses the save although the directory would
    // allow the rename.
    if (p.exists && ::faccessat(AT_FDCWD, p.path.c_str(), W_OK, AT_EACCESS) != 0) throwFileError(errno);
    if (!p.exists || p.st.st_nlink == 1) {
      const fs::path where = p.path.parent_path().empty() ? fs::path(".") : p.path.parent_path();
      fd = createTemp(where);
      if (fd < 0 && !(p.exists && (errno == EACCES || errno == EPERM))) throwFileError(errno);
      if (fd >= 0 && p.exists && !takeOver(p)) abandon();
    }
    if (fd >= 0) {
      way = Way::Replace;
      putOrFail("CLS\r\n");
    } else {
      openInPlace(p);
      text = "CLS\r\n";
    }
  }

  void add(std::string_view line) {
    if (way == Way::InPlace) {
      text += line;
    } else {
      putOrFail(line);
    }
  }

  void close() {
    switch (way) {
      case Way::Replace: closeReplace(); break;
      case Way::InPlace: closeInPlace(); break;
      case Way::Device: closeDevice(); break;
    }
  }

  void closeReplace() {
    if (::fsync(fd) != 0) fail(errno);
    const int f = fd;
    fd = -1;
    // The descriptor is released even when close reports an error.
    if (::close(f) != 0) fail(errno);
    {
      SignalsHeld held;
      if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno);
      temps.clear();
      temp.clear();
    }
    // Makes the rename itself durable. The new file already stands under its
    // name, so a failure here is not reported as a failed save.
    const int d = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
      (void)::fsync(d);
      ::close(d);
    }
  }

  void closeDevice() {
    // Most devices cannot be synced, and say so with EINVAL.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
    const int f = fd;
    fd = -1;
    if (::close(f) != 0) fail(errno);
  }

  // Writes `text` over the file, keeping a copy of only the bytes it
  // overwrites (at most the new text's size, however large the old file):
  //
  //   1. the growth past the old end, first: a full disk or a size limit
  //      refuses it while the old bytes are still whole
  //   2. the new bytes over the old ones, and fsync
  //   3. the cut to the new size, last, once the new bytes are on disk
  //
  // A failure before the cut puts back the overwritten bytes and cuts off the
  // growth, which never writes past the old end. If that fails too, the save
  // goes forward and finishes the new file. Either way the file is the old
  // one or the new one, whole; the first error is reported.
  void closeInPlace() {
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(errno);
    const std::uint64_t keep = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), text.size());
    std::string saved;
    if (const int e = readFront(keep, saved)) fail(e);
    // Fewer bytes only if the file shrank meanwhile: it ends where they end.
    const off_t oldSize = saved.size() < keep ? static_cast<off_t>(saved.size()) : st.st_size;
    int e = 0;
    {
      SignalsHeld held;
      const auto newSize = static_cast<off_t>(text.size());
      if (newSize > oldSize)
        e = putAt(oldSize, std::string_view(text).substr(static_cast<std::size_t>(oldSize)));
      if (e == 0) e = putAt(0, std::string_view(text).substr(0, saved.size()));
      const bool written = e == 0;
      if (e == 0 && ::fsync(fd) != 0) e = errno;
      if (e != 0) {
        if (!putBack(saved, oldSize)) goForward(written);
        fail(e);
      }
      if (newSize < oldSize) {
        if (::ftruncate(fd, newSize) != 0) {
          e = errno;
          if (!putBack(saved, oldSize)) goForward(true);
          fail(e);
        }
        // The new file stands whole from here; a failed sync is still told.
        if (::fsync(fd) != 0) fail(errno);
      }
    }
    // Only now, so a failure never needs them back.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 07000) != 0) (void)::fchmod(fd, st.st_mode & 0777);
    const int f = fd;
    fd = -1;
    text.clear();
    if (::close(f) != 0) fail(errno);
  }

  // The first `size` bytes of the file, or fewer if it ends sooner.
  int readFront(std::uint64_t size, std::string& out) {
    out.resize(static_cast<std::size_t>(size));
    std::size_t have = 0;
    while (have < out.size()) {
      const ssize_t n = ::pread(fd, out.data() + have, out.size() - have, static_cast<off_t>(have));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) break;
      have += static_cast<std::size_t>(n);
    }
    out.resize(have);
    return 0;
  }

  // Writes all of `bytes` at `at`, past the disk seam: for putting things
  // right after a failure. False when a write fails.
  bool pwriteAll(std::string_view bytes, off_t at) noexcept {
    while (!bytes.empty()) {
      const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
      at += n;
    }
    return true;
  }

  // Cuts the file to `size` if it is longer; never makes it longer.
  bool shrinkTo(off_t size) noexcept {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    return st.st_size <= size || ::ftruncate(fd, size) == 0;
  }

  // The old file again: the overwritten bytes back, the growth cut off.
  bool putBack(std::string_view saved, off_t oldSize) noexcept {
    if (!pwriteAll(saved, 0) || !shrinkTo(oldSize)) return false;
    (void)::fsync(fd);  // the old bytes stand either way
    return true;
  }

  // The old file cannot be had back: best effort for the new one, whole.
  // When its bytes are all written, only the cut is left to do.
  void goForward(bool written) noexcept {
    if (!written && !pwriteAll(text, 0)) return;
    if (!shrinkTo(static_cast<off_t>(text.size()))) return;
    (void)::fsync(fd);
  }
};

CodeFile::CodeFile(TempFileRegistry& temps, std::filesystem::path dir, Disk disk)
    : impl_(std::make_unique<Impl>(temps, std::move(dir), std::move(disk))) {}

CodeFile::~CodeFile() { impl_->abandon(); }

std::filesystem::path CodeFile::path() const { return impl_->dir / kName; }
bool CodeFile::isOpen() const { return impl_->fd >= 0; }

void CodeFile::open() { impl_->open(); }

void CodeFile::writeLine(std::string_view bytes) {
  Impl& f = *impl_;
  if (f.fd < 0) throw BasicError(err::BadFileNameOrNumber);
  std::string line;
  line.reserve(bytes.size() + 2);
  line += bytes;
  line += "\r\n";
  f.add(line);
}

void CodeFile::close() {
  if (impl_->fd >= 0) impl_->close();
}

void CodeFile::reset() {
  open();
  close();
}

}  // namespace keltun
