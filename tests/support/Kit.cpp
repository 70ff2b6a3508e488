/*
 * Makes and removes scratch directories and reads whole files as bytes.
 */
#include "support/Kit.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace keltun::kit {

TempDir::TempDir(std::string_view prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in templ itself, so templ holds the real name afterwards.
  if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = templ;
}

TempDir::~TempDir() {
  // A destructor must not throw, so file errors while cleaning up are ignored.
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace keltun::kit
