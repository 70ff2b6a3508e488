// A save rewritten in place, for a file that a rename would not keep: a
// hard link, or one whose owner or attributes a new file cannot be given.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SaveWays.h"
#include "console/Error.h"

namespace keltun::save {

namespace {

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

// The first `size` bytes of the file, or fewer if it ends sooner.
int readFront(int fd, std::uint64_t size, std::string& out) {
  out.resize(static_cast<std::size_t>(size));
  std::size_t have = 0;
  while (have < out.size()) {
    const ssize_t n =
        retried([&] { return ::pread(fd, out.data() + have, out.size() - have, static_cast<off_t>(have)); });
    if (n < 0) return errno;
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  out.resize(have);
  return 0;
}

}  // namespace

int openInPlace(const Place& p) {
  // Read as well as written: the old bytes are what a failure puts back.
  const int fd = retried([&] { return ::open(p.path.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC); });
  if (fd < 0) throwFileError(errno);
  struct stat now {};
  if (::fstat(fd, &now) != 0) {
    const int e = errno;
    ::close(fd);
    throwFileError(e);
  }
  if (!sameFile(now, p.st)) {
    ::close(fd);
    throw BasicError(err::PathFileAccessError);
  }
  return fd;
}

int rewriteInPlace(int fd, const CodeFile::Disk& disk, std::string_view text, bool& damaged) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  const std::uint64_t keep = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), text.size());
  std::string saved;
  if (const int e = readFront(fd, keep, saved)) return e;
  // Fewer bytes only if the file shrank meanwhile: it ends where they end.
  const std::uint64_t oldSize = saved.size() < keep ? saved.size() : static_cast<std::uint64_t>(st.st_size);
  {
    SignalsHeld held;
    Rewrite rewrite(fd, disk, text, std::move(saved), oldSize);
    const int e = rewrite.run();
    damaged = rewrite.damaged();
    if (e != 0) return e;
  }
  // Only now, so a failure never needs them back.
  if (::fstat(fd, &st) == 0 && (st.st_mode & 07000) != 0)
    (void)retried([&] { return ::fchmod(fd, st.st_mode & 0777); });
  return 0;
}

}  // namespace keltun::save
