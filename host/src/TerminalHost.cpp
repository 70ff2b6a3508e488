// Not built yet.
#include "host/TerminalHost.h"

namespace keltun {

std::unique_ptr<TerminalHost> TerminalHost::open(std::string& whyNot) {
  whyNot = "the terminal host is not built yet";
  return nullptr;
}

TerminalHost::~TerminalHost() = default;

}  // namespace keltun
