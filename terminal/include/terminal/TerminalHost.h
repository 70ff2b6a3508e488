#pragma once
// The real terminal: raw mode on /dev/tty (or on any terminal that a pair of
// descriptors reads and writes), keys decoded from escape
// sequences, frames rendered by diff in one write each. Waiting blocks in
// poll(), so an idle program costs no CPU.

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/Host.h"

namespace keltun {

// The terminal went away (hang-up, end of input, an I/O error): the run ends
// at once.
struct TerminalGone : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Ctrl+C while the terminal is too small for the screen: the user leaves a
// program they cannot see. The run ends at once.
struct QuitOnNotice : std::runtime_error {
  QuitOnNotice() : std::runtime_error("Ctrl+C on the size notice") {}
};

class TerminalHost : public Host {
 public:
  // What the host needs to know of its terminal, which the environment says
  // in a real run and a test says itself.
  struct Options {
    std::string term;       // TERM
    std::string colorterm;  // COLORTERM
    // Where the outer terminal's Alt must be asked for through the
    // multiplexer: TMUX or STY set.
    enum class Multiplexer { None, Tmux, Screen } multiplexer = Multiplexer::None;
    // How long a terminal gets to answer the host's queries at the end.
    std::chrono::milliseconds answerTimeout{200};

    static Options fromEnvironment();
  };

  // Takes over the controlling terminal; nullptr and a reason without one.
  static std::unique_ptr<TerminalHost> open(std::string& whyNot);
  // Takes over the terminal that `in` reads keys from and `out` shows the
  // screen on (one terminal: a pseudo-terminal in a test, say). The
  // descriptors stay the caller's to close.
  static std::unique_ptr<TerminalHost> open(int in, int out, const Options& options, std::string& whyNot);
  ~TerminalHost() override;

  // Gives the terminal back as it was, leaving the last screen in view and
  // the cursor where the program had it. Safe to call more than once.
  virtual void restore() = 0;

 protected:
  TerminalHost() = default;
};

}  // namespace keltun
