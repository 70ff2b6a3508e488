#pragma once
// The real terminal: raw mode on /dev/tty, keys decoded from escape
// sequences, frames rendered by diff in one write each.

#include <memory>
#include <string>

#include "host/Host.h"

namespace keltun {

class TerminalHost : public Host {
 public:
  // Takes over the controlling terminal; nullptr and a reason without one.
  static std::unique_ptr<TerminalHost> open(std::string& whyNot);
  ~TerminalHost() override;

  // Gives the terminal back as it was, leaving the last screen in view.
  virtual void restore() = 0;

 protected:
  TerminalHost() = default;
};

}  // namespace keltun
