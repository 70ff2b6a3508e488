#include "program/CodeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>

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

  // The temporary file takes the old file's owner, group and permission
  // bits; false when the owner cannot be given (we are not root).
  bool takeOver(const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
      return false;
    // A file system without permission bits (FAT, say) still gets the save.
    (void)::fchmod(fd, old.st_mode & 0777);
    return true;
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
      fd = ::open(p.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) throwFileError(errno);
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
      if (fd >= 0 && p.exists && !takeOver(p.st)) abandon();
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

  // Writes `text` over the file. Growth comes first, past the old end, as it
  // is what a full disk or a size limit refuses; the old bytes are then still
  // whole. Every later failure puts the old bytes back.
  void closeInPlace() {
    std::string old;
    if (const int e = readAll(old)) fail(e);
    const auto oldSize = static_cast<off_t>(old.size());
    int e = 0;
    {
      SignalsHeld held;
      const std::size_t keep = std::min(old.size(), text.size());
      if (text.size() > old.size()) {
        e = putAt(oldSize, std::string_view(text).substr(old.size()));
        if (e != 0) {
          putBack(old);
          fail(e);
        }
      }
      e = putAt(0, std::string_view(text).substr(0, keep));
      if (e == 0 && text.size() < old.size() && ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)
        e = errno;
      if (e != 0) putBack(old);
    }
    // The new text is whole now; a slow sync is no reason to hold signals.
    if (e == 0 && ::fsync(fd) != 0) {
      e = errno;
      SignalsHeld held;
      putBack(old);
    }
    if (e != 0) fail(e);
    // Only now, so a failure never needs them back.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 07000) != 0) (void)::fchmod(fd, st.st_mode & 0777);
    const int f = fd;
    fd = -1;
    text.clear();
    if (::close(f) != 0) fail(errno);
  }

  int readAll(std::string& out) {
    char buf[8192];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd, buf, sizeof buf, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return 0;
      out.append(buf, static_cast<std::size_t>(n));
      at += n;
    }
  }

  // Best effort: the disk that failed the save may fail this too.
  void putBack(std::string_view old) noexcept {
    const auto size = static_cast<off_t>(old.size());
    for (off_t at = 0; !old.empty();) {
      const ssize_t n = ::pwrite(fd, old.data(), old.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      old.remove_prefix(static_cast<std::size_t>(n));
      at += n;
    }
    // A failed cut leaves new bytes past the old end: not the old file, so
    // there is nothing worth syncing. The error that led here is reported.
    if (::ftruncate(fd, size) != 0) return;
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
