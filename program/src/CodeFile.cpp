#include "program/CodeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "console/Error.h"

namespace keltun {

int fileErrorCode(int errnum) {
  switch (errnum) {
    case ENOSPC:
    case EDQUOT: return err::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return err::PermissionDenied;
    case ENOENT:
    case ENOTDIR: return err::PathNotFound;  // the directory is gone
    case EISDIR: return err::PathFileAccessError;
    case EMFILE:
    case ENFILE: return err::TooManyFiles;
    default: return err::DeviceIOError;  // EIO, and whatever we did not foresee
  }
}

namespace {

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

}  // namespace

struct CodeFile::Impl {
  Impl(std::filesystem::path d, WriteFn w) : dir(std::move(d)), write(w) {}

  std::filesystem::path dir;
  WriteFn write;
  int fd = -1;
  // The file being written; empty when writing TESTBOX.BAS in place.
  std::filesystem::path temp;

  std::filesystem::path target() const { return dir / kName; }

  // Drops the save under way; TESTBOX.BAS is not touched.
  void abandon() noexcept {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temp.empty()) ::unlink(temp.c_str());
    temp.clear();
  }

  [[noreturn]] void fail(int errnum) {
    abandon();
    throwFileError(errnum);
  }

  void put(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(errno);
      if (n == 0) fail(EIO);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // A new file beside TESTBOX.BAS, created with 0666 less the umask.
  int createTemp() {
    int lastErr = EEXIST;
    for (int attempt = 0; attempt < 100 && lastErr == EEXIST; ++attempt) {
      std::string leaf = ".";
      leaf += kName;
      leaf += '.';
      leaf += uniqueSuffix(attempt);
      std::filesystem::path name = dir / leaf;
      const int f = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (f >= 0) {
        temp = std::move(name);
        return f;
      }
      lastErr = errno;
    }
    errno = lastErr;
    return -1;
  }
};

CodeFile::CodeFile(std::filesystem::path dir, WriteFn write)
    : impl_(new Impl(std::move(dir), write ? write : &::write)) {}

CodeFile::~CodeFile() {
  impl_->abandon();
  delete impl_;
}

std::filesystem::path CodeFile::path() const { return impl_->target(); }
bool CodeFile::isOpen() const { return impl_->fd >= 0; }

void CodeFile::open() {
  Impl& f = *impl_;
  f.abandon();
  const std::filesystem::path target = f.target();

  // The existing file decides as if it were to be emptied in place: a
  // read-only TESTBOX.BAS refuses the save although the directory would
  // allow the rename.
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) throwFileError(errno);
  if (exists && S_ISDIR(st.st_mode)) throwFileError(EISDIR);
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) throwFileError(errno);

  f.fd = f.createTemp();
  if (f.fd < 0 && exists && (errno == EACCES || errno == EPERM)) {
    // The directory takes no new file but the file itself is writable: the
    // save can only be made in place, without the safety of the rename.
    f.fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  }
  if (f.fd < 0) throwFileError(errno);
  // Keeping the old file's permission bits is a courtesy; a file system
  // that refuses it (FAT, say) still gets the save.
  if (exists && !f.temp.empty()) (void)::fchmod(f.fd, st.st_mode & 07777);

  f.put("CLS\r\n");
}

void CodeFile::writeLine(std::string_view bytes) {
  Impl& f = *impl_;
  if (f.fd < 0) throw BasicError(err::BadFileNameOrNumber);
  std::string line;
  line.reserve(bytes.size() + 2);
  line += bytes;
  line += "\r\n";
  f.put(line);
}

void CodeFile::close() {
  Impl& f = *impl_;
  if (f.fd < 0) return;
  if (::fsync(f.fd) != 0) f.fail(errno);
  const int fd = f.fd;
  f.fd = -1;
  // The descriptor is released even when close reports an error.
  if (::close(fd) != 0) f.fail(errno);
  if (f.temp.empty()) return;
  if (::rename(f.temp.c_str(), f.target().c_str()) != 0) f.fail(errno);
  f.temp.clear();

  // Makes the rename itself durable. The new file already stands under its
  // name, so a failure here is not reported as a failed save.
  const int d = ::open(f.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    (void)::fsync(d);
    ::close(d);
  }
}

void CodeFile::reset() {
  open();
  close();
}

}  // namespace keltun
