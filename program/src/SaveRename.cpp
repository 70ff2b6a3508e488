// A save by rename: a temporary file beside the old one, nobody else's
// until it has the old file's owner, attributes and mode, renamed over it.

#include <fcntl.h>
#include <sys/stat.h>
#ifdef KELTUN_HAVE_XATTR
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "SaveWays.h"

namespace keltun::save {

namespace {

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

// Every extended attribute of `from` onto `fd`, and none that `from` lacks
// (a directory's default ACL gives a new file one).
#ifndef KELTUN_HAVE_XATTR
bool copyAttributes(int, const fs::path&) { return true; }  // there are none
#else
bool copyAttributes(int fd, const fs::path& from) {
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

}  // namespace

// Known to the signal handler from its first moment.
int createTemp(TempFileRegistry& temps, const fs::path& where, fs::path& name) {
  int lastErr = EEXIST;
  for (int attempt = 0; attempt < 100 && lastErr == EEXIST; ++attempt) {
    std::string leaf = ".";
    leaf += CodeFile::kName;
    leaf += '.';
    leaf += uniqueSuffix(attempt);
    fs::path candidate = where / leaf;
    SignalsHeld held;
    const int f =
        retried([&] { return ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
    if (f >= 0) {
      if (!temps.enter(candidate.c_str())) {
        ::unlink(candidate.c_str());
        ::close(f);
        errno = ENAMETOOLONG;
        return -1;
      }
      name = std::move(candidate);
      return f;
    }
    lastErr = errno;
  }
  errno = lastErr;
  return -1;
}

void giveNewFileMode(int fd, const fs::path& where) {
  (void)retried([&] { return ::fchmod(fd, newFileMode(where)); });
}

// False when the owner cannot be given (we are not root) or an attribute
// not copied.
bool takeOver(int fd, const Place& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st.st_uid || now.st_gid != old.st.st_gid) &&
      retried([&] { return ::fchown(fd, old.st.st_uid, old.st.st_gid); }) != 0)
    return false;
  if (!copyAttributes(fd, old.path)) return false;
  // A file system without permission bits (FAT, say) still gets the save.
  // Last, so that the ACL's mask and the group bits agree as they did.
  (void)retried([&] { return ::fchmod(fd, old.st.st_mode & 0777); });
  return true;
}

int finishRename(int fd, TempFileRegistry& temps, fs::path& temp, const fs::path& target) {
  if (retried([&] { return ::fsync(fd); }) != 0) {
    const int e = errno;
    ::close(fd);
    return e;
  }
  if (const int e = closeFd(fd)) return e;
  {
    SignalsHeld held;
    if (::rename(temp.c_str(), target.c_str()) != 0) return errno;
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
  return 0;
}

}  // namespace keltun::save
