/*
 * Copies the path into a string, turning a failed allocation into false.
 */
#include "host/TempFiles.h"

#include <new>

namespace keltun {

bool TempFileSlot::enter(const char* path) noexcept {
  try {
    path_ = path;
    return true;
  } catch (const std::bad_alloc&) {
    path_.clear();
    return false;
  }
}

}  // namespace keltun
