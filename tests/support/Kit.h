#pragma once
// What the tests, benchmarks, fuzzers and tools share for files: a scratch
// directory of their own and a whole file read as bytes. A frame as text is
// host/FrameText.h.

#include <filesystem>
#include <string>
#include <string_view>

namespace keltun::kit {

// A fresh directory under the system's temporary one, removed with all it
// holds when the object goes; its own mode is restored first, since tests
// take the write bit away.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "keltun-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A whole file as bytes ("" when it cannot be read).
std::string readFile(const std::filesystem::path& p);

}  // namespace keltun::kit
