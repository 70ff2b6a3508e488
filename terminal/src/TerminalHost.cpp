#include "terminal/TerminalHost.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Escapes.h"
#include "TerminalSignals.h"
#include "host/Keys.h"
#include "keydecoder/KeyDecoder.h"
#include "terminal/Renderer.h"

namespace keltun {

namespace {

std::int64_t monotonicNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::string_view env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// What a terminal may report as a colour and get back: rgb:rrrr/gggg/bbbb,
// #rrggbb or a name. Nothing that could end the sequence it goes back in.
bool isColourSpec(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' ||
           c == '/' || c == '#' || c == '.';
  });
}

class TtyHost final : public TerminalHost {
 public:
  // `closedAtStart`: bit n set when descriptor n was closed before /dev/null
  // took its place.
  TtyHost(int in, int out, bool owned, const termios& saved, const Options& options, int closedAtStart)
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

  ~TtyHost() override { restore(); }

  // Raw mode and our modes on; the queries go out and are answered while
  // the program already runs.
  bool start(std::string& whyNot) {
    renderer_.setLinuxConsole(linux_);
    tty::arm(outFd_, saved_);
    updateRestoreBytes();
    if (!enterRaw()) {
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
      out += esc::kCsi;
      out += std::to_string(rows_) + "H";
      out.append(static_cast<std::size_t>(rows_ - 1), '\n');
    }
    out += esc::kHideCursor;
    out += esc::kPasteOn;
    // The console knows neither protocol, and its parser would print parts
    // of the queries as text.
    if (!linux_) {
      out += esc::kQueries;
      answersDue_ = 1;
    }
    if (family_ == TermFamily::Mlterm) out += esc::kAskForeground;
    appendOurModes(out);
    send(out);
    return true;
  }

  void present(const Frame& frame) override {
    handleEvents();
    last_ = frame;
    haveFrame_ = true;
    paint();
  }

  void bell() override { send("\a"); }

  std::optional<KeyEvent> takeKey() override {
    handleEvents();
    pollInput(0);
    dropKeysUnderNotice();
    return decoder_.nextKey();
  }

  std::string takePaste() override { return decoder_.takePaste(); }

  Ticks now() override { return clock::ticksAfterNs(monotonicNs() - start_); }

  void wait(std::optional<Ticks> deadline) override {
    const bool timed = deadline.has_value();
    const std::int64_t until = timed ? start_ + clock::nsAtTick(*deadline) : 0;
    for (;;) {
      handleEvents();
      pollInput(0);
      dropKeysUnderNotice();
      if (decoder_.hasKey()) return;
      const std::int64_t t = monotonicNs();
      if (timed && t >= until) return;
      const auto ms = decoder_.blockFor(
          static_cast<double>(t - start_) / 1e6,
          timed ? std::optional<double>(static_cast<double>(until - t) / 1e6) : std::nullopt);
      pollInput(ms ? static_cast<std::int64_t>(std::ceil(*ms * 1e6)) : -1);
      dropKeysUnderNotice();
      if (decoder_.hasKey()) return;
    }
  }

  bool inputRedirected() const override { return inputRedirected_; }
  bool outputRedirected() const override { return outputRedirected_; }

  void writeOutput(std::string_view text) override {
    while (!text.empty()) {
      const ssize_t w = ::write(STDOUT_FILENO, text.data(), text.size());
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return;  // a closed pipe: nobody reads it
      text.remove_prefix(static_cast<std::size_t>(w));
    }
  }

  void restore() override {
    if (restored_) return;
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
    // A fence: whatever the terminal still sends (answers, key releases)
    // arrives before its answer and is read here, not left for the shell.
    if (!linux_) {
      out += esc::kAskDa1;
      ++answersDue_;
    }
    try {
      send(out);
      drainAnswers();
    } catch (const TerminalGone&) {
      // Nothing to give back to.
    }
    ::tcsetattr(inFd_, TCSANOW, &saved_);
    tty::disarm();
    closeOwned();
  }

 private:
  // Keypad-transmit mode, Alt as Esc, and a cursor that shows on black: sent
  // at start and again after a suspend, when the shell may have changed them.
  void appendOurModes(std::string& out) const {
    if (linux_) return;
    out += esc::kKeypadOn;
    out += esc::kMetaEscOn;
    if (multiplexer_ == Options::Multiplexer::Tmux) out += esc::kTmuxMetaEscOn;
    if (multiplexer_ == Options::Multiplexer::Screen) out += esc::kScreenMetaEscOn;
    out += family_ == TermFamily::Mlterm ? esc::kForegroundColour : esc::kCursorColour;
  }
  // And what undoes them, on every way out.
  void appendOurModesOff(std::string& out) const {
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

  void closeOwned() {
    if (owned_) ::close(inFd_);
  }

  KeyDecoder::Millis millis() const { return (monotonicNs() - start_) / 1'000'000; }

  bool enterRaw() {
    termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // No ISIG: Ctrl+C, Ctrl+Z and Ctrl+\ are keys for the program.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return ::tcsetattr(inFd_, TCSANOW, &raw) == 0;
  }

  void readSize() {
    winsize ws{};
    if (::ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      rows_ = ws.ws_row;
      cols_ = ws.ws_col;
    }
    renderer_.resize(rows_, cols_);
  }

  // What a signal handler sends before it restores the settings: our modes
  // off, and the cursor below the screen so the shell does not write over it.
  void updateRestoreBytes() {
    std::string b;
    if (kittyPushed_) b += esc::kKittyPop;
    b += esc::kPasteOff;
    appendOurModesOff(b);
    if (syncOutput_) b += esc::kSyncEnd;
    b += esc::kResetPen;
    // The size notice would outlive the program: cleared, cursor at home.
    noticeInRestore_ = renderer_.noticeShown();
    if (noticeInRestore_) b += esc::kHomeAndClear;
    b += linux_ ? esc::kLinuxCursorOwn : esc::kCursorOwn;
    b += esc::kShowCursor;
    if (!noticeInRestore_) {
      b += esc::kCsi;
      b += std::to_string(kRows) + "H\r\n";
    }
    tty::setRestoreBytes(b);
  }

  void paint() {
    if (!haveFrame_) return;
    out_.clear();
    renderer_.render(last_, out_);
    send(out_);
    if (renderer_.noticeShown() != noticeInRestore_) updateRestoreBytes();
  }

  void handleEvents() {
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
      if (kittyPushed_) out += esc::kKittyPush;
      send(out);
      renderer_.invalidate();
    }
    readSize();
    paint();
  }

  // Reads what has arrived, waiting up to timeoutNs (-1: until something
  // happens), and decodes it.
  void pollInput(std::int64_t timeoutNs) {
    pollfd fds[2] = {{inFd_, POLLIN, 0}, {tty::wakeFd(), POLLIN, 0}};
    const nfds_t n = fds[1].fd >= 0 ? 2 : 1;
    timespec ts{};
    if (timeoutNs >= 0) {
      ts.tv_sec = static_cast<time_t>(timeoutNs / 1'000'000'000);
      ts.tv_nsec = static_cast<long>(timeoutNs % 1'000'000'000);
    }
    const int r = ::ppoll(fds, n, timeoutNs >= 0 ? &ts : nullptr, nullptr);
    if (r < 0) {
      if (errno == EINTR) return;
      throw TerminalGone("the terminal cannot be polled");
    }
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

  // While the size notice hides the screen no key may act on it; each is
  // dropped with a bell, and Ctrl+C (or Ctrl+Break) quits.
  void dropKeysUnderNotice() {
    if (!renderer_.tooSmall()) return;
    bool dropped = false;
    while (const auto key = decoder_.nextKey()) {
      if (*key == KeyEvent::ch(code::Break)) throw QuitOnNotice();
      dropped |= key->kind != KeyEvent::Kind::Bare;
    }
    if (dropped) bell();
  }

  void handleReplies() {
    while (auto reply = decoder_.nextReply()) {
      switch (reply->kind) {
        case TermReply::Kind::KittyFlags:
          if (!kittyPushed_ && !restored_) {
            kittyPushed_ = true;
            updateRestoreBytes();
            send(esc::kKittyPush);
          }
          break;
        case TermReply::Kind::ModeState:
          // 1 set, 2 reset: the terminal knows the mode and it can change.
          if (reply->mode == esc::kSyncMode && (reply->value == 1 || reply->value == 2) && !syncOutput_) {
            syncOutput_ = true;
            renderer_.setSyncOutput(true);
            updateRestoreBytes();
          }
          // 1 set, 3 set for good: the caller has Alt as Esc already.
          if (reply->mode == esc::kMetaEscMode && (reply->value == 1 || reply->value == 3) && !metaWasOn_) {
            metaWasOn_ = true;
            updateRestoreBytes();
          }
          break;
        case TermReply::Kind::Colour:
          if (reply->mode == esc::kForegroundOsc && family_ == TermFamily::Mlterm && foregroundWas_.empty() &&
              isColourSpec(reply->text)) {
            foregroundWas_ = reply->text;
            updateRestoreBytes();
          }
          break;
        case TermReply::Kind::DeviceAttributes:
          if (answersDue_ > 0) --answersDue_;
          break;
      }
    }
  }

  // Reads until every fence has been answered, for a short while at most.
  void drainAnswers() {
    const std::int64_t until = monotonicNs() + answerNs_;
    for (std::int64_t t = monotonicNs(); answersDue_ > 0 && t < until; t = monotonicNs()) {
      pollInput(until - t);
      tty::takeEvents();
      while (decoder_.nextKey()) {
      }
    }
  }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t w = ::write(outFd_, bytes.data(), bytes.size());
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno == EAGAIN) {
        pollfd p{outFd_, POLLOUT, 0};
        ::poll(&p, 1, -1);
        continue;
      }
      if (w <= 0) throw TerminalGone("the terminal went away");
      bytes.remove_prefix(static_cast<std::size_t>(w));
    }
  }

  int inFd_;
  int outFd_;
  bool owned_;  // inFd_ is /dev/tty, opened here (outFd_ is the same descriptor)
  termios saved_;
  TermFamily family_;
  KeyDecoder decoder_;
  Renderer renderer_;
  bool linux_;
  Options::Multiplexer multiplexer_;
  std::int64_t answerNs_;
  std::int64_t start_;
  bool inputRedirected_;
  bool outputRedirected_;
  int rows_ = kRows;
  int cols_ = kCols;
  Frame last_{};
  bool haveFrame_ = false;
  std::string out_;
  bool kittyPushed_ = false;
  bool syncOutput_ = false;
  bool metaWasOn_ = false;     // the terminal said Alt was Esc before we asked
  std::string foregroundWas_;  // as mlterm reported it before we set it
  int answersDue_ = 0;         // DA1 answers still to come
  bool restored_ = false;
  bool noticeInRestore_ = false;  // the signal handler's bytes clear the size notice
};

}  // namespace

namespace {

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
