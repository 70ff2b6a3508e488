/*
 * Keeps one path in a static buffer, with a flag that says whether it counts.
 */
#include "host/PendingFile.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace keltun::pending {

namespace {

char path_[PATH_MAX + 1];
volatile sig_atomic_t set_ = 0;

}  // namespace

bool set(const char* path) noexcept {
  // Dropped first, so a path too long to keep also forgets the one before.
  set_ = 0;
  const std::size_t n = std::strlen(path);
  if (n > PATH_MAX) return false;
  std::memcpy(path_, path, n + 1);
  set_ = 1;
  return true;
}

void clear() noexcept { set_ = 0; }

void remove() noexcept {
  if (set_ == 0) return;
  ::unlink(path_);
  set_ = 0;
}

}  // namespace keltun::pending
