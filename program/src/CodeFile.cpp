#include "program/CodeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "SaveWays.h"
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

namespace save {

[[noreturn]] void throwFileError(int errnum) { throw BasicError(fileErrorCode(errnum)); }

int closeFd(int f) { return ::close(f) == 0 || errno == EINTR ? 0 : errno; }

// One write(2), or pwrite(2) at `at` when that is not negative, within the
// room the disk gives; an interrupted call is repeated, the room asked once.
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
  return retried(
      [&] { return at < 0 ? ::write(fd, bytes.data(), size) : ::pwrite(fd, bytes.data(), size, at); });
}

}  // namespace save

using namespace save;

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
      if (n < 0) return errno;
      if (n == 0) return EIO;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
  }

  void putOrFail(std::string_view bytes) {
    if (const int e = put(bytes)) fail(e);
  }

  void open() {
    abandon();
    damaged = false;
    const Place p = locate(dir / kName);
    target = p.path;
    if (p.exists && S_ISCHR(p.st.st_mode)) {
      fd = openDevice(p);
      way = Way::Device;
      putOrFail("CLS\r\n");
      return;
    }
    // A read-only TESTBOX.BAS refuses the save although the directory would
    // allow the rename.
    if (p.exists && ::faccessat(AT_FDCWD, p.path.c_str(), W_OK, AT_EACCESS) != 0) throwFileError(errno);
    if (!p.exists || p.st.st_nlink == 1) {
      const fs::path where = p.path.parent_path().empty() ? fs::path(".") : p.path.parent_path();
      fd = createTemp(temps, where, temp);
      if (fd < 0 && !(p.exists && (errno == EACCES || errno == EPERM))) throwFileError(errno);
      // Mode, owner and attributes before the first byte, so that no one
      // reads the new text who could not read the old.
      if (fd >= 0 && !p.exists) giveNewFileMode(fd, where);
      if (fd >= 0 && p.exists && !takeOver(fd, p)) abandon();
    }
    if (fd >= 0) {
      way = Way::Replace;
      putOrFail("CLS\r\n");
    } else {
      fd = openInPlace(p);
      way = Way::InPlace;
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
    const int f = fd;
    fd = -1;  // each way releases it
    int e = 0;
    switch (way) {
      case Way::Replace: e = finishRename(f, temps, temp, target); break;
      case Way::InPlace: {
        e = rewriteInPlace(f, disk, text, damaged);
        const int closed = closeFd(f);
        if (e == 0) e = closed;
        break;
      }
      case Way::Device: e = finishDevice(f); break;
    }
    if (e != 0) fail(e);
    text.clear();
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
