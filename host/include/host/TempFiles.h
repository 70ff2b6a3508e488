#pragma once
// The record of a save's temporary file while it stands, so that whoever
// ends the process early (the terminal edition's signal handlers) can remove
// it first. Each save owns its record; nothing here is process-wide.

#include <string>

namespace keltun {

class TempFileRegistry {
 public:
  virtual ~TempFileRegistry() = default;
  // Remembers `path`; false (and nothing kept) when it cannot be kept. The
  // saver calls both with signals blocked, so a handler never reads half a
  // path.
  virtual bool enter(const char* path) noexcept = 0;
  virtual void clear() noexcept = 0;
};

// For runs that no signal handler watches (headless, the browser): the path,
// kept where a test can look at it.
class TempFileSlot final : public TempFileRegistry {
 public:
  bool enter(const char* path) noexcept override;
  void clear() noexcept override { path_.clear(); }
  // The temporary file under way; empty when there is none.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace keltun
