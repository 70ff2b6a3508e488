#include "terminal/TerminalHost.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "TtyHost.h"

namespace keltun {

namespace {

std::string_view env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Puts /dev/null on each of descriptors 0-2 that is closed, before anything
// else is opened: the terminal or the self-pipe would land there, and a
// report meant for standard output would go into them. Returns the set of
// those that were closed, or -1 when one cannot be filled.
int claimStandardDescriptors() {
  int closed = 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int got = ::open("/dev/null", O_RDWR);
    if (got < 0) return -1;
    if (got != fd) {
      const int r = ::dup2(got, fd);
      ::close(got);
      if (r < 0) return -1;
    }
    closed |= 1 << fd;
  }
  return closed;
}

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::open(std::string& whyNot) {
  const int closed = claimStandardDescriptors();
  if (closed < 0) {
    whyNot = std::string("a standard descriptor is closed, and /dev/null cannot take its place: ") +
             std::strerror(errno);
    return nullptr;
  }
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    whyNot = std::string("needs a terminal, and there is none here (/dev/tty: ") + std::strerror(errno) + ")";
    return nullptr;
  }
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) {
    whyNot = std::string("needs a terminal (/dev/tty: ") + std::strerror(errno) + ")";
    ::close(fd);
    return nullptr;
  }
  // A closed standard input or output was the terminal as far as the user
  // could tell: the report then goes to the screen, not to /dev/null.
  auto host = std::make_unique<TtyHost>(fd, fd, true, saved, Options::fromEnvironment(), closed);
  if (!host->start(whyNot)) return nullptr;
  return host;
}

TerminalHost::Options TerminalHost::Options::fromEnvironment() {
  Options o;
  o.term = env("TERM");
  o.colorterm = env("COLORTERM");
  if (!env("TMUX").empty()) {
    o.multiplexer = Options::Multiplexer::Tmux;
  } else if (!env("STY").empty()) {
    o.multiplexer = Options::Multiplexer::Screen;
  }
  return o;
}

std::unique_ptr<TerminalHost> TerminalHost::open(int in, int out, const Options& options,
                                                 std::string& whyNot) {
  termios saved{};
  if (::tcgetattr(in, &saved) != 0) {
    whyNot = std::string("needs a terminal (") + std::strerror(errno) + ")";
    return nullptr;
  }
  auto host = std::make_unique<TtyHost>(in, out, false, saved, options, 0);
  if (!host->start(whyNot)) return nullptr;
  return host;
}

TerminalHost::~TerminalHost() = default;

}  // namespace keltun
