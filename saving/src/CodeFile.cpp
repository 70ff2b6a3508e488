// Not built yet: a plain file, written as it goes.
#include "saving/CodeFile.h"

#include <fstream>

#include "console/Error.h"

namespace keltun {

struct CodeFile::Impl {
  std::filesystem::path dir;
  std::ofstream out;
};

CodeFile::CodeFile(std::filesystem::path dir) : impl_(new Impl{std::move(dir), {}}) {}
CodeFile::~CodeFile() { delete impl_; }
std::filesystem::path CodeFile::path() const { return impl_->dir / kName; }
bool CodeFile::isOpen() const { return impl_->out.is_open(); }
void CodeFile::open() {
  // Opening a stream that is already open fails, so an earlier file is closed first.
  impl_->out.close();
  // Binary mode keeps the CR LF from writeLine as exactly those two bytes; trunc drops the old
  // contents.
  impl_->out.open(path(), std::ios::binary | std::ios::trunc);
  writeLine("CLS");
}
void CodeFile::writeLine(std::string_view bytes) {
  if (!isOpen()) throw BasicError(err::BadFileNameOrNumber);
  impl_->out << bytes << "\r\n";
}
void CodeFile::close() { impl_->out.close(); }
// Opening already empties the file and writes the CLS line, so closing completes it.
void CodeFile::reset() {
  open();
  close();
}

}  // namespace keltun
