#include "TerminalSignals.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "terminal/SignalTempFiles.h"

namespace keltun::tty {

namespace {

constexpr std::size_t kMaxRestore = 256;

// Every signal whose default action ends the process (the real-time ones
// too, below): the terminal is given back and a save's temporary file
// removed, then the signal does what it would have done, so the parent sees
// the usual status. SIGPIPE and SIGXFSZ are ignored instead, so that a
// closed pipe or a file size limit fails the write and gets a report.
constexpr int kEnding[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGSTKFLT, SIGPWR,  SIGSEGV,
                           SIGABRT,   SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP,   SIGSYS};
// Taken over even when the parent ignored them: an ignored fault would loop
// on the faulting instruction, and the rest are how the host works. Other
// signals a parent ignored are left alone (nohup, background jobs).
constexpr int kAlwaysOurs[] = {SIGSEGV, SIGABRT, SIGBUS,   SIGFPE,  SIGILL, SIGTRAP,
                               SIGSYS,  SIGCONT, SIGWINCH, SIGPIPE, SIGXFSZ};

struct Installed {
  int sig = 0;
  struct sigaction old {};
};

struct State {
  int fd = -1;
  termios saved{};
  // Two slots, so a handler never reads bytes that are half written.
  char bytes[2][kMaxRestore]{};
  volatile sig_atomic_t length[2]{};
  volatile sig_atomic_t slot = 0;
  int pipe[2] = {-1, -1};
  std::atomic<unsigned> events{0};
  Installed installed[96];
  int count = 0;
  sigset_t callerMask{};
  bool maskChanged = false;
};
State g;

// A save's temporary file, kept in static storage that a handler can read:
// the saver changes it with signals blocked.
class SignalTempFiles final : public TempFileRegistry {
 public:
  bool enter(const char* path) noexcept override {
    set_ = 0;
    const std::size_t n = std::strlen(path);
    if (n > PATH_MAX) return false;
    std::memcpy(path_, path, n + 1);
    set_ = 1;
    return true;
  }
  void clear() noexcept override { set_ = 0; }
  // Async-signal-safe.
  void remove() noexcept {
    if (set_ == 0) return;
    ::unlink(path_);
    set_ = 0;
  }

 private:
  char path_[PATH_MAX + 1]{};
  volatile sig_atomic_t set_ = 0;
};
SignalTempFiles tempFiles;

// A crash from running out of stack still needs a stack to restore on.
alignas(16) char altStack[64 * 1024];

void writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: write, fcntl and tcsetattr only.
void restoreTerminal() {
  const int fd = g.fd;
  if (fd < 0) return;
  // A terminal that stopped reading must not hang the handler.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const int s = g.slot;
  writeAll(fd, g.bytes[s], static_cast<std::size_t>(g.length[s]));
  ::tcsetattr(fd, TCSANOW, &g.saved);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags);
}

void notify(unsigned event) {
  const int savedErrno = errno;
  g.events.fetch_or(event);
  if (g.pipe[1] >= 0) {
    const char x = 'x';
    [[maybe_unused]] const ssize_t w = ::write(g.pipe[1], &x, 1);  // full pipe: already awake
  }
  errno = savedErrno;
}

void onEnding(int sig) {
  restoreTerminal();
  tempFiles.remove();
  // Installed with SA_RESETHAND and SA_NODEFER: the default action is back
  // and the signal is not blocked, so this ends the process. A fault that is
  // not raised again recurs on return and ends it just the same.
  ::raise(sig);
}

void onTstp(int) {
  const int savedErrno = errno;
  restoreTerminal();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &dfl, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  ::sigaction(SIGTSTP, &ours, nullptr);
  errno = savedErrno;
  notify(kContinued);
}

void onCont(int) { notify(kContinued); }
void onWinch(int) { notify(kResized); }

bool ignoredByParent(int sig) {
  for (int s : kAlwaysOurs)
    if (s == sig) return false;
  struct sigaction now {};
  ::sigaction(sig, nullptr, &now);
  return now.sa_handler == SIG_IGN;
}

void install(int sig, void (*handler)(int), int flags) {
  if (ignoredByParent(sig) || g.count >= static_cast<int>(std::size(g.installed))) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  Installed& slot = g.installed[g.count];
  if (::sigaction(sig, &sa, &slot.old) == 0) {
    slot.sig = sig;
    ++g.count;
  }
}

}  // namespace

void arm(int fd, const termios& saved) {
  g.fd = fd;
  g.saved = saved;
  if (g.pipe[0] < 0 && ::pipe2(g.pipe, O_NONBLOCK | O_CLOEXEC) != 0) g.pipe[0] = g.pipe[1] = -1;
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  ::sigaltstack(&ss, nullptr);
  for (int sig : kEnding) install(sig, onEnding, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    install(sig, onEnding, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  install(SIGTSTP, onTstp, SA_RESTART);
  install(SIGCONT, onCont, SA_RESTART);
  install(SIGWINCH, onWinch, SA_RESTART);
  // A closed pipe on standard output is an error to report, not a silent death
  // that leaves the terminal raw.
  install(SIGPIPE, SIG_IGN, 0);
  install(SIGXFSZ, SIG_IGN, 0);
  // A parent may hand down a blocked mask; a signal we handle must get
  // through, and the caller's mask stays as it was for every other.
  sigset_t ours;
  sigemptyset(&ours);
  for (int i = 0; i < g.count; ++i) sigaddset(&ours, g.installed[i].sig);
  g.maskChanged = ::sigprocmask(SIG_UNBLOCK, &ours, &g.callerMask) == 0;
}

void setRestoreBytes(std::string_view bytes) {
  const int next = 1 - g.slot;
  const std::size_t n = std::min(bytes.size(), kMaxRestore);
  std::memcpy(g.bytes[next], bytes.data(), n);
  g.length[next] = static_cast<sig_atomic_t>(n);
  g.slot = next;
}

void disarm() {
  for (int i = g.count - 1; i >= 0; --i) ::sigaction(g.installed[i].sig, &g.installed[i].old, nullptr);
  if (g.maskChanged) ::sigprocmask(SIG_SETMASK, &g.callerMask, nullptr);
  g.maskChanged = false;
  g.count = 0;
  g.fd = -1;
  g.events.store(0);
}

int wakeFd() { return g.pipe[0]; }

unsigned takeEvents() {
  char drain[64];
  while (g.pipe[0] >= 0 && ::read(g.pipe[0], drain, sizeof drain) > 0) {
  }
  return g.events.exchange(0);
}

}  // namespace keltun::tty

namespace keltun {

TempFileRegistry& signalSafeTempFiles() { return tty::tempFiles; }

}  // namespace keltun
