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
#include <optional>
#include <vector>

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
int closeFd(int f) { return ::close(f) == 0 || errno == EINTR ? 0 : errno; }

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

// The device number counts too: a freed inode may come back as the node of
// another device.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_rdev == b.st_rdev &&
         (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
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

#ifdef KELTUN_HAVE_XATTR
bool hasName(const std::string& names, std::string_view name) {
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1)
    if (name == names.c_str() + at) return true;
  return false;
}

// The names, each ended by NUL, of `path` (not followed) or of `f`. A file
// system without extended attributes has none.
bool attributeNames(const char* path, int f, std::string& out) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size =
        retried([&] { return path ? ::llistxattr(path, nullptr, 0) : ::flistxattr(f, nullptr, 0); });
    if (size < 0) {
      out.clear();
      return errno == ENOTSUP;
    }
    out.resize(static_cast<std::size_t>(size));
    const ssize_t got = retried([&] {
      return path ? ::llistxattr(path, out.data(), out.size()) : ::flistxattr(f, out.data(), out.size());
    });
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
  }
  return false;
}

bool attributeValue(const char* path, const char* name, std::string& out) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = retried([&] { return ::lgetxattr(path, name, nullptr, 0); });
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    const ssize_t got = retried([&] { return ::lgetxattr(path, name, out.data(), out.size()); });
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// The permission bits that a default ACL gives a file created with 0666: its
// owner, mask (or owning group) and other entries, less execute.
std::optional<mode_t> defaultAclMode(const fs::path& dir) {
  std::string acl;
  if (!attributeValue(dir.c_str(), "system.posix_acl_default", acl)) return std::nullopt;
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(acl[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(acl[at + 1])) << 8;
  };
  // A 4-byte version, then per entry a tag, permissions and an id.
  unsigned owner = 0, group = 0, other = 0;
  std::optional<unsigned> mask;
  for (std::size_t at = 4; at + 8 <= acl.size(); at += 8) {
    const unsigned perm = u16(at + 2) & 6;
    switch (u16(at)) {
      case 0x01: owner = perm; break;
      case 0x04: group = perm; break;
      case 0x10: mask = perm; break;
      case 0x20: other = perm; break;
      default: break;  // named users and groups: the mask limits them
    }
  }
  return static_cast<mode_t>(owner << 6 | mask.value_or(group) << 3 | other);
}
#endif

// What a file created with 0666 gets in `dir`: the directory's default ACL
// decides where it has one, the umask where it has none.
mode_t newFileMode([[maybe_unused]] const fs::path& dir) {
#ifdef KELTUN_HAVE_XATTR
  if (const auto fromAcl = defaultAclMode(dir)) return *fromAcl;
#endif
  // Read by setting it; 0777 meanwhile, so nothing is created more open.
  const mode_t mask = ::umask(0777);
  ::umask(mask);
  return 0666 & ~mask;
}

// One write(2), or pwrite(2) at `at` when that is not negative, within the
// room the disk gives.
ssize_t writeOnce(int fd, const CodeFile::Disk& disk, std::string_view bytes, off_t at) {
  std::size_t size = bytes.size();
  if (disk) {
    const CodeFile::Room room = disk(size);
    if (room.bytes == 0) {
      errno = room.error != 0 ? room.error : EIO;
      return -1;
    }
    size = std::min(size, room.bytes);
  }
  return at < 0 ? ::write(fd, bytes.data(), size) : ::pwrite(fd, bytes.data(), size, at);
}

// Writes a new text over a file in place, knowing at every step which of its
// bytes hold the new text, so that after a failure it knows what putting the
// old file back, or finishing the new one, still takes:
//
//   1. the growth past the old end, first: a full disk or a size limit
//      refuses it while the old bytes are still whole
//   2. the new bytes over the old ones, and fsync
//   3. the cut to the new size, last, once the new bytes are on disk
//
// Only the old bytes that step 2 overwrites are kept (at most the new text's
// size, however large the old file). A failure before the cut puts back
// whatever holds new bytes and cuts off the growth, each way tried even when
// the other fails; only a put-back that stays short goes forward, and only to
// the new file whole.
class Rewrite {
 public:
  Rewrite(int fd, const CodeFile::Disk& disk, std::string_view text, std::string old, std::uint64_t oldSize)
      : fd_(fd), disk_(disk), text_(text), old_(std::move(old)), oldSize_(oldSize), fresh_(text.size()) {}

  // 0, or the errno of the first failure; then the file is the old one or
  // the new one, whole, unless damaged().
  int run() {
    const std::size_t size = text_.size();
    int e = 0;
    if (size > oldSize_) e = write(static_cast<std::size_t>(oldSize_), size, true, false);
    if (e == 0) e = write(0, old_.size(), true, false);
    if (e == 0) e = sync();
    if (e == 0 && size < oldSize_) {
      e = cut(size);
      // The new file stands whole from here; a failed sync is still told.
      if (e == 0) return sync();
    }
    if (e != 0 && !putBack() && !goForward()) damaged_ = true;
    return e;
  }

  // Neither file could be had whole: the file holds parts of both.
  bool damaged() const { return damaged_; }

 private:
  // Writes [at, end) of the new text or of the old bytes at their place, and
  // notes what each byte written now holds; 0, or the errno. The first pass
  // goes by lseek and write, a mending one by pwrite.
  int write(std::size_t at, std::size_t end, bool makeNew, bool mending) {
    if (!mending && ::lseek(fd_, static_cast<off_t>(at), SEEK_SET) < 0) return errno;
    const std::string_view from = makeNew ? text_ : std::string_view(old_);
    while (at < end) {
      const ssize_t n =
          writeOnce(fd_, disk_, from.substr(at, end - at), mending ? static_cast<off_t>(at) : off_t{-1});
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return EIO;
      const std::size_t done = std::min(static_cast<std::size_t>(n), end - at);
      std::fill_n(fresh_.begin() + static_cast<std::ptrdiff_t>(at), done, makeNew);
      at += done;
    }
    return 0;
  }

  // Byte `at` holds the new text's byte (or the old one's): written so, or
  // the two are the same there.
  bool holds(std::size_t at, bool newText) const {
    return fresh_[at] == newText || (at < old_.size() && old_[at] == text_[at]);
  }

  // Rewrites each run of [0, to) that does not yet hold what `makeNew` asks
  // for; a run that fails stays as it was, and the next is still tried.
  void mend(std::size_t to, bool makeNew) {
    for (std::size_t at = 0; at < to;) {
      std::size_t end = at;
      while (end < to && !holds(end, makeNew)) ++end;
      if (end > at) (void)write(at, end, makeNew, true);
      at = end + 1;
    }
  }

  int cut(std::uint64_t size) {
    if (retried([&] { return ::ftruncate(fd_, static_cast<off_t>(size)); }) != 0) return errno;
    if (size < fresh_.size())
      std::fill(fresh_.begin() + static_cast<std::ptrdiff_t>(size), fresh_.end(), false);
    return 0;
  }

  int sync() const {
    return retried([&] { return ::fsync(fd_); }) == 0 ? 0 : errno;
  }

  std::optional<std::uint64_t> size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }

  bool all(std::size_t to, bool newText) const {
    for (std::size_t at = 0; at < to; ++at)
      if (!holds(at, newText)) return false;
    return true;
  }
  bool isOld() const { return all(old_.size(), false) && size() == oldSize_; }
  bool isNew() const { return all(text_.size(), true) && size() == text_.size(); }

  // The old file again: its bytes over every new one, the growth cut off.
  bool putBack() {
    for (int round = 0; round < 2 && !isOld(); ++round) {
      mend(old_.size(), false);
      if (size().value_or(0) > oldSize_) (void)cut(oldSize_);
    }
    if (!isOld()) return false;
    (void)sync();  // the old bytes stand either way
    return true;
  }

  // The old file cannot be had back: the new one, whole. Only a whole new
  // text may lose the old file's tail.
  bool goForward() {
    for (int round = 0; round < 2 && !isNew(); ++round) {
      mend(text_.size(), true);
      if (all(text_.size(), true) && size().value_or(0) > text_.size()) (void)cut(text_.size());
    }
    if (!isNew()) return false;
    (void)sync();
    return true;
  }

  int fd_;
  const CodeFile::Disk& disk_;
  std::string_view text_;
  std::string old_;  // the old file's first bytes, as many as step 2 overwrites
  std::uint64_t oldSize_;
  std::vector<bool> fresh_;  // fresh_[i]: byte i of the file holds text_[i]
  bool damaged_ = false;
};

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
  bool damaged = false;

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

  // 0, or the errno of the write that failed.
  int put(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = writeOnce(fd, disk, bytes, -1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return EIO;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
  }

  void putOrFail(std::string_view bytes) {
    if (const int e = put(bytes)) fail(e);
  }

  // A new file in `where` that nobody else may open, known to the signal
  // handler from its first moment.
  int createTemp(const fs::path& where) {
    int lastErr = EEXIST;
    for (int attempt = 0; attempt < 100 && lastErr == EEXIST; ++attempt) {
      std::string leaf = ".";
      leaf += kName;
      leaf += '.';
      leaf += uniqueSuffix(attempt);
      fs::path name = where / leaf;
      SignalsHeld held;
      const int f =
          retried([&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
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
        retried([&] { return ::fchown(fd, old.st.st_uid, old.st.st_gid); }) != 0)
      return false;
    if (!copyAttributes(old.path)) return false;
    // A file system without permission bits (FAT, say) still gets the save.
    // Last, so that the ACL's mask and the group bits agree as they did.
    (void)retried([&] { return ::fchmod(fd, old.st.st_mode & 0777); });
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
      if (!hasName(theirs, name) && retried([&] { return ::fremovexattr(fd, name); }) != 0) return false;
    }
    std::string value;
    for (std::size_t at = 0; at < theirs.size(); at += std::strlen(theirs.c_str() + at) + 1) {
      const char* name = theirs.c_str() + at;
      if (!attributeValue(from.c_str(), name, value)) return false;
      if (retried([&] { return ::fsetxattr(fd, name, value.data(), value.size(), 0); }) != 0) return false;
    }
    return true;
  }
#endif

  // Opens the device that was examined, not whatever took its name since:
  // no symlink is followed, a FIFO cannot block the open, and the node must
  // be the same one.
  void openDevice(const Place& p) {
    fd = retried(
        [&] { return ::open(p.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); });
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
    fd = retried([&] { return ::open(p.path.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC); });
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
    damaged = false;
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
      // Mode, owner and attributes before the first byte, so that no one
      // reads the new text who could not read the old.
      if (fd >= 0 && !p.exists) (void)retried([&] { return ::fchmod(fd, newFileMode(where)); });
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
    if (retried([&] { return ::fsync(fd); }) != 0) fail(errno);
    const int f = fd;
    fd = -1;
    if (const int e = closeFd(f)) fail(e);
    {
      SignalsHeld held;
      if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno);
      temps.clear();
      temp.clear();
    }
    // Makes the rename itself durable. The new file already stands under its
    // name, so a failure here is not reported as a failed save.
    const int d = retried([&] {
      return ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (d >= 0) {
      (void)retried([&] { return ::fsync(d); });
      ::close(d);
    }
  }

  void closeDevice() {
    // Most devices cannot be synced, and say so with EINVAL.
    if (retried([&] { return ::fsync(fd); }) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
    const int f = fd;
    fd = -1;
    if (const int e = closeFd(f)) fail(e);
  }

  void closeInPlace() {
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(errno);
    const std::uint64_t keep = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), text.size());
    std::string saved;
    if (const int e = readFront(keep, saved)) fail(e);
    // Fewer bytes only if the file shrank meanwhile: it ends where they end.
    const std::uint64_t oldSize = saved.size() < keep ? saved.size() : static_cast<std::uint64_t>(st.st_size);
    {
      SignalsHeld held;
      Rewrite rewrite(fd, disk, text, std::move(saved), oldSize);
      const int e = rewrite.run();
      damaged = rewrite.damaged();
      if (e != 0) fail(e);
    }
    // Only now, so a failure never needs them back.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 07000) != 0)
      (void)retried([&] { return ::fchmod(fd, st.st_mode & 0777); });
    const int f = fd;
    fd = -1;
    text.clear();
    if (const int e = closeFd(f)) fail(e);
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
};

CodeFile::CodeFile(TempFileRegistry& temps, std::filesystem::path dir, Disk disk)
    : impl_(std::make_unique<Impl>(temps, std::move(dir), std::move(disk))) {}

CodeFile::~CodeFile() { impl_->abandon(); }

std::filesystem::path CodeFile::path() const { return impl_->dir / kName; }
bool CodeFile::isOpen() const { return impl_->fd >= 0; }
bool CodeFile::damaged() const { return impl_->damaged; }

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
