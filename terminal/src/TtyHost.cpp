/*
 * Runs a terminal in raw mode, draws frames on it, turns what it sends into keys and undoes its
 * modes at the end. start() comes first; from then on present(), takeKey() and wait() pick up
 * signal reports before they draw or read. Input goes through pollInput() to the decoder, which
 * yields both keys and the terminal's replies, and some replies change what has to be undone. That
 * undoing is kept in two forms, restore() for an orderly end and prepared bytes for a signal
 * handler, so a new mode needs both.
 */
#include "TtyHost.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "Escapes.h"
#include "TerminalSignals.h"
#include "host/Keys.h"

namespace keltun {

// Members are initialised in the order the class declares them, so family_ must be declared ahead
// of decoder_ and linux_. In closedAtStart bit 0 is standard input and bit 1 standard output: with
// 2, output does not count as redirected although /dev/null now sits there.
TtyHost::TtyHost(int in, int out, bool owned, const termios& saved, const Options& options, int closedAtStart)
    : inFd_(in),
      outFd_(out),
      owned_(owned),
      saved_(saved),
      family_(familyOf(options.term)),
      decoder_(family_),
      renderer_(colorModeFor(options.term, options.colorterm)),
      linux_(family_ == TermFamily::Linux),
      multiplexer_(options.multiplexer),
      answerNs_(std::chrono::nanoseconds(options.answerTimeout).count()),
      start_(monotonicNs()),
      inputRedirected_((closedAtStart & 1) == 0 && ::isatty(STDIN_FILENO) == 0),
      outputRedirected_((closedAtStart & 2) == 0 && ::isatty(STDOUT_FILENO) == 0) {}

std::int64_t TtyHost::monotonicNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widened before the multiplication, which a 32-bit time_t would overflow after about two
  // seconds.
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool TtyHost::start(std::string& whyNot) {
  renderer_.setLinuxConsole(linux_);
  // Armed before raw mode, so that a signal arriving just after the switch already finds the
  // settings and bytes to restore.
  tty::arm(outFd_, saved_);
  updateRestoreBytes();
  if (!enterRaw()) {
    // The message is built before disarm(), whose system calls may overwrite errno.
    whyNot = std::string("cannot set up the terminal: ") + std::strerror(errno);
    tty::disarm();
    restored_ = true;  // nothing was changed
    closeOwned();
    return false;
  }
  readSize();
  std::string out;
  // Scroll what the shell left into the scrollback rather than erase it.
  if (rows_ > 1) {
    // With 25 rows the cursor goes to row 25, and 24 line feeds from there scroll the screen up 24
    // lines.
    out += esc::kCsi;
    out += std::to_string(rows_) + "H";
    out.append(static_cast<std::size_t>(rows_ - 1), '\n');
  }
  out += esc::kHideCursor;
  out += esc::kPasteOn;
  appendQueries(out);
  appendOurModes(out);
  send(out);
  return true;
}

void TtyHost::present(const Frame& frame) {
  handleEvents();
  // Kept so that paint() can redraw after a resize or a suspend without the caller.
  last_ = frame;
  haveFrame_ = true;
  paint();
}

std::optional<Input> TtyHost::takeKey() {
  handleEvents();
  pollInput(0);
  dropKeysUnderNotice();
  return decoder_.nextKey();
}

Ticks TtyHost::now() { return clock::ticksAfterNs(monotonicNs() - start_); }

void TtyHost::wait(std::optional<Ticks> deadline) {
  const bool timed = deadline.has_value();
  // Deadlines are ticks since start_; adding start_ makes this comparable with monotonicNs().
  const std::int64_t until = timed ? start_ + clock::nsAtTick(*deadline) : 0;
  for (;;) {
    // A signal landing after this call still ends the wait below: its byte in the self-pipe makes
    // the poll return, and the next pass handles it.
    handleEvents();
    pollInput(0);
    dropKeysUnderNotice();
    if (decoder_.hasKey()) return;
    const std::int64_t t = monotonicNs();
    if (timed && t >= until) return;
    const auto ms =
        decoder_.blockFor(static_cast<double>(t - start_) / 1e6,
                          timed ? std::optional<double>(static_cast<double>(until - t) / 1e6) : std::nullopt);
    // Rounded up, so that a remainder below one nanosecond does not become a zero timeout and a
    // busy loop; -1 waits without limit.
    pollInput(ms ? static_cast<std::int64_t>(std::ceil(*ms * 1e6)) : -1);
    dropKeysUnderNotice();
    if (decoder_.hasKey()) return;
  }
}

void TtyHost::writeOutput(std::string_view text) {
  while (!text.empty()) {
    const ssize_t w = ::write(STDOUT_FILENO, text.data(), text.size());
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // a closed pipe: nobody reads it
    text.remove_prefix(static_cast<std::size_t>(w));
  }
}

void TtyHost::restore() {
  if (restored_) return;
  // Set before the answers are drained: handleReplies() checks it, so a late reply cannot push the
  // kitty flags again after the pop.
  restored_ = true;
  std::string out;
  if (haveFrame_) {
    renderer_.leave(last_.cursorRow, std::min(last_.cursorCol, kCols), out);
  } else {
    out += esc::kResetPen;
    out += esc::kShowCursor;
  }
  if (kittyPushed_) out += esc::kKittyPop;
  out += esc::kPasteOff;
  appendOurModesOff(out);
  // What the terminal still sends is read up to the fence's answer, not
  // left for the shell.
  appendFence(out);
  try {
    send(out);
    drainAnswers();
  } catch (const TerminalGone&) {
    // Nothing to give back to.
  }
  ::tcsetattr(inFd_, TCSANOW, &saved_);
  // The handlers stay until the saved settings are back, so a signal during the drain still
  // restores the terminal.
  tty::disarm();
  closeOwned();
}

void TtyHost::appendOurModes(std::string& out) const {
  if (linux_) return;
  out += esc::kKeypadOn;
  out += esc::kMetaEscOn;
  if (multiplexer_ == Options::Multiplexer::Tmux) out += esc::kTmuxMetaEscOn;
  if (multiplexer_ == Options::Multiplexer::Screen) out += esc::kScreenMetaEscOn;
  out += family_ == TermFamily::Mlterm ? esc::kForegroundColour : esc::kCursorColour;
}

void TtyHost::appendOurModesOff(std::string& out) const {
  if (linux_) return;
  out += esc::kKeypadOff;
  // The caller's own setting of the meta mode, where the terminal told it.
  out += metaWasOn_ ? esc::kMetaEscOn : esc::kMetaEscOff;
  if (multiplexer_ == Options::Multiplexer::Tmux) out += esc::kTmuxMetaEscBack;
  if (multiplexer_ == Options::Multiplexer::Screen) out += esc::kScreenMetaEscBack;
  if (family_ != TermFamily::Mlterm) {
    out += esc::kCursorColourReset;
  } else if (foregroundWas_.empty()) {
    out += esc::kForegroundColourReset;
  } else {
    // Not after OSC 110, which mlterm 3.9 takes the next sequence with.
    out += esc::kOsc;
    out += std::to_string(esc::kForegroundOsc) + ";" + foregroundWas_ + "\a";
  }
}

void TtyHost::closeOwned() {
  // An owned host has one descriptor for both directions, so a single close is enough.
  if (owned_) ::close(inFd_);
}

bool TtyHost::enterRaw() {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // No ISIG: Ctrl+C, Ctrl+Z and Ctrl+\ are keys for the program.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // CSIZE is a field of several bits and has to be cleared before CS8 is put in.
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return ::tcsetattr(inFd_, TCSANOW, &raw) == 0;
}

void TtyHost::readSize() {
  winsize ws{};
  // If the query fails or reports a zero, the previous size stays in force.
  if (::ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  }
  renderer_.resize(rows_, cols_);
}

// Call this after any change to the flags it reads, since a handler cannot build strings itself.
// setRestoreBytes() keeps 256 bytes at most, and anything beyond that would be cut off, so
// additions must fit.
void TtyHost::updateRestoreBytes() {
  std::string b;
  if (kittyPushed_) b += esc::kKittyPop;
  b += esc::kPasteOff;
  appendOurModesOff(b);
  // A signal may strike between the start and end of a synchronised frame, so the end is sent here
  // too.
  if (syncOutput_) b += esc::kSyncEnd;
  b += esc::kResetPen;
  // The size notice would outlive the program: cleared, cursor at home.
  noticeInRestore_ = renderer_.noticeShown();
  if (noticeInRestore_) b += esc::kHomeAndClear;
  b += linux_ ? esc::kLinuxCursorOwn : esc::kCursorOwn;
  b += esc::kShowCursor;
  if (!noticeInRestore_) {
    b += esc::kCsi;
    // The handler writes this while output processing is still off, hence the explicit carriage
    // return.
    b += std::to_string(kRows) + "H\r\n";
  }
  tty::setRestoreBytes(b);
}

void TtyHost::paint() {
  if (!haveFrame_) return;
  out_.clear();
  renderer_.render(last_, out_);
  send(out_);
  if (renderer_.noticeShown() != noticeInRestore_) updateRestoreBytes();
}

void TtyHost::handleEvents() {
  const unsigned events = tty::takeEvents();
  if (events == 0) return;
  if (events & tty::kContinued) {
    // Back from a suspend: the shell had the terminal, so set it up again.
    // Without raw mode the keys would not reach us: the terminal is lost.
    if (!enterRaw())
      throw TerminalGone(std::string("cannot set up the terminal again: ") + std::strerror(errno));
    std::string out(esc::kHideCursor);
    out += esc::kPasteOn;
    appendOurModes(out);
    // The handler's restore bytes popped the flags before the stop.
    if (kittyPushed_) out += esc::kKittyPush;
    send(out);
    // The shell may have drawn over everything, so the next render must not compare with the old
    // cells.
    renderer_.invalidate();
  }
  readSize();
  paint();
}

void TtyHost::pollInput(std::int64_t timeoutNs) {
  pollfd fds[2] = {{inFd_, POLLIN, 0}, {tty::wakeFd(), POLLIN, 0}};
  const nfds_t n = fds[1].fd >= 0 ? 2 : 1;
  timespec ts{};
  if (timeoutNs >= 0) {
    // For example, 1'500'000'000 becomes 1 s and 500'000'000 ns.
    ts.tv_sec = static_cast<time_t>(timeoutNs / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(timeoutNs % 1'000'000'000);
  }
  const int r = ::ppoll(fds, n, timeoutNs >= 0 ? &ts : nullptr, nullptr);
  if (r < 0) {
    if (errno == EINTR) return;
    throw TerminalGone("the terminal cannot be polled");
  }
  // Tested before the hang-up flags, so bytes that arrived ahead of a hang-up are still read.
  if (fds[0].revents & POLLIN) {
    char buf[4096];
    const ssize_t got = ::read(inFd_, buf, sizeof buf);
    if (got == 0) throw TerminalGone("the terminal closed");
    if (got < 0) {
      if (errno != EINTR && errno != EAGAIN) throw TerminalGone("the terminal went away");
    } else {
      decoder_.feed(std::string_view(buf, static_cast<std::size_t>(got)), millis());
    }
  } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    throw TerminalGone("the terminal hung up");
  }
  decoder_.expire(millis());
  handleReplies();
}

void TtyHost::dropKeysUnderNotice() {
  if (!renderer_.tooSmall()) return;
  bool dropped = false;
  while (const auto in = decoder_.nextKey()) {
    if (in->key == KeyEvent::ch(code::Break)) throw QuitOnNotice();
    // However many keys are dropped in one call, the bell sounds once, and not at all for Bare
    // ones.
    dropped |= in->key.kind != KeyEvent::Kind::Bare;
  }
  if (dropped) bell();
}

void TtyHost::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t w = ::write(outFd_, bytes.data(), bytes.size());
    if (w < 0 && errno == EINTR) continue;
    // A non-blocking terminal that is full: wait until it takes more, then go on with the bytes
    // left.
    if (w < 0 && errno == EAGAIN) {
      pollfd p{outFd_, POLLOUT, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    if (w <= 0) throw TerminalGone("the terminal went away");
    bytes.remove_prefix(static_cast<std::size_t>(w));
  }
}

}  // namespace keltun
