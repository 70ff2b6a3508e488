// The terminal host on a pseudo-terminal in this process: it takes the
// terminal into raw mode and gives it back as it was, turns typed bytes into
// PC keys, puts frames on the terminal as glyphs, and ends on a hang-up.

#include "terminal/TerminalHost.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace keltun {
namespace {

class TerminalHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = kRows;
    ws.ws_col = kCols;
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(::tcgetattr(slave_, &before_), 0);
    // The host's writes must never wait for a reader that is not there.
    reader_ = std::thread([this] { readMaster(); });
    reopen(options());
  }

  // Hermetic: whatever TERM the test runs under, and no wait at the end for
  // answers that no pseudo-terminal gives.
  static TerminalHost::Options options(std::string term = "xterm-256color") {
    TerminalHost::Options o;
    o.term = std::move(term);
    o.answerTimeout = std::chrono::milliseconds(0);
    return o;
  }

  // A host on the same terminal afresh, with what the last one wrote forgotten.
  void reopen(const TerminalHost::Options& o) {
    if (host_) {
      host_.reset();
      // The old host's last bytes (paste mode off is among them, and only
      // there) must not be taken for the new one's.
      written("\x1b[?2004l");
    }
    {
      std::lock_guard lock(mutex_);
      seen_.clear();
    }
    std::string whyNot;
    host_ = TerminalHost::open(slave_, slave_, o, whyNot);
    ASSERT_NE(host_, nullptr) << whyNot;
  }

  void TearDown() override {
    host_.reset();
    stopReader();
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  // The keys that arrive within ten seconds, up to `n` of them: generous,
  // so a loaded machine still passes, and it ends as soon as all are in.
  std::vector<KeyEvent> keys(std::size_t n) {
    std::vector<KeyEvent> got;
    const Ticks deadline = host_->now() + 182;
    while (got.size() < n && host_->now() < deadline) {
      if (auto in = host_->takeKey())
        got.push_back(in->key);
      else
        host_->wait(deadline);
    }
    return got;
  }

  // Waits up to ten seconds for `text` in what the host wrote.
  bool written(std::string_view text) {
    for (int i = 0; i < 1000; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (seen_.find(text) != std::string::npos) return true;
      }
      ::usleep(10'000);
    }
    return false;
  }

  // What the host wrote after `mark`, once `mark` and then `last` are there.
  std::string writtenAfter(std::string_view mark, std::string_view last) {
    for (int i = 0; i < 1000; ++i) {
      {
        std::lock_guard lock(mutex_);
        const auto at = seen_.find(mark);
        if (at != std::string::npos && seen_.find(last, at + mark.size()) != std::string::npos)
          return seen_.substr(at + mark.size());
      }
      ::usleep(10'000);
    }
    return {};
  }

  std::string everything() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  static std::size_t count(std::string_view in, std::string_view what) {
    std::size_t n = 0;
    for (auto at = in.find(what); at != std::string_view::npos; at = in.find(what, at + 1)) ++n;
    return n;
  }

  void stopReader() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  std::unique_ptr<TerminalHost> host_;

 private:
  void readMaster() {
    char buf[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      seen_.append(buf, static_cast<std::size_t>(n));
    }
  }

  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string seen_;
};

TEST_F(TerminalHostTest, TakesTheTerminalRawAndGivesItBackAsItWas) {
  termios during{};
  ASSERT_EQ(::tcgetattr(slave_, &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u)
      << "keys must reach the program one by one, unechoed";
  EXPECT_EQ(during.c_oflag & OPOST, 0u);

  host_->restore();
  termios after{};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
  EXPECT_EQ(after.c_cflag, before_.c_cflag);
  EXPECT_TRUE(written("\x1b[?25h")) << "the cursor is shown again";
}

TEST_F(TerminalHostTest, TypedBytesArriveAsPcKeys) {
  struct Case {
    std::string bytes;
    KeyEvent key;
  };
  const Case cases[] = {
      {"A", KeyEvent::ch('A')},
      {"\r", KeyEvent::ch(13)},
      {"\x1b[A", KeyEvent::ext(72)},        // Up
      {"\x1b[1;5D", KeyEvent::ext(115)},    // Ctrl+Left
      {"\xE2\x95\x94", KeyEvent::ch(201)},  // a glyph typed as UTF-8
      {"\x03", KeyEvent::ch(3)},            // Ctrl+C is a key, not a signal
  };
  std::vector<KeyEvent> want;
  for (const Case& c : cases) {
    type(c.bytes);
    want.push_back(c.key);
  }
  EXPECT_EQ(keys(want.size()), want);
}

TEST_F(TerminalHostTest, APresentedFrameReachesTheTerminalAsGlyphs) {
  Frame f;
  f.at(1, 1) = Cell{201, Cell::attribute(14, 1)};  // ╔, yellow on blue
  f.at(25, 80) = Cell{219, 0x07};                  // █ in the last cell
  host_->present(f);
  EXPECT_TRUE(written("\xE2\x95\x94"));
  EXPECT_TRUE(written("\xE2\x96\x88"));
}

// While the terminal is too small the screen is hidden: keys typed then are
// dropped with a bell, a timed wait runs its course, and Ctrl+C quits. Grown
// again, the terminal's keys reach the program as before.
TEST_F(TerminalHostTest, UnderTheSizeNoticeKeysAreDroppedAndCtrlCQuits) {
  const auto resize = [&](unsigned short rows, unsigned short cols) {
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);
    ::raise(SIGWINCH);  // what the terminal's session would get
  };
  resize(5, 20);
  host_->present(Frame{});
  ASSERT_TRUE(written("Ctrl+C quits."));
  type("zb219\r1\r");
  const Ticks start = host_->now();
  host_->wait(start + 9);
  EXPECT_GE(host_->now(), start + 9) << "a dropped key ended the wait";
  EXPECT_EQ(host_->takeKey(), std::nullopt);
  EXPECT_TRUE(written("\a"));

  resize(kRows, kCols);
  type("A");
  EXPECT_EQ(keys(1), std::vector<KeyEvent>{KeyEvent::ch('A')});

  resize(5, 20);
  host_->present(Frame{});
  type("\x03");
  EXPECT_THROW(keys(1), QuitOnNotice);
}

constexpr std::string_view kKeypadOn = "\x1b[?1h\x1b=";
constexpr std::string_view kKeypadOff = "\x1b[?1l\x1b>";
constexpr std::string_view kMetaEscOn = "\x1b[?1036h";
constexpr std::string_view kMetaEscOff = "\x1b[?1036l";
constexpr std::string_view kCursorGrey = "\x1b]12;rgb:aa/aa/aa\a";
constexpr std::string_view kCursorReset = "\x1b]112\a";
constexpr std::string_view kForegroundGrey = "\x1b]10;rgb:aa/aa/aa\a";
constexpr std::string_view kForegroundReset = "\x1b]110\a";
constexpr std::string_view kPasteOff = "\x1b[?2004l";  // sent only on the way out
constexpr std::string_view kFence = "\x1b[c";

// Keys in keypad-transmit mode, Alt as Esc, and a cursor colour that shows
// on black, each set at start and undone on the way out; the Linux console
// gets none of them.
TEST_F(TerminalHostTest, OurModesAreSetAtStartAndUndoneAtTheEnd) {
  using Mux = TerminalHost::Options::Multiplexer;
  struct Case {
    const char* term;
    std::vector<std::string_view> start, end, never;
    Mux mux = Mux::None;
  };
  const Case cases[] = {
      {"xterm-256color",
       {kKeypadOn, kMetaEscOn, kCursorGrey},
       {kKeypadOff, kMetaEscOff, kCursorReset},
       {kForegroundGrey, kForegroundReset}},
      {"st-256color",
       {kKeypadOn, kMetaEscOn, kCursorGrey},
       {kKeypadOff, kMetaEscOff, kCursorReset},
       {kForegroundGrey}},
      // mlterm draws the cursor in the default foreground and ignores OSC 12.
      {"mlterm",
       {kKeypadOn, kMetaEscOn, kForegroundGrey},
       {kKeypadOff, kMetaEscOff, kForegroundReset},
       {kCursorGrey, kCursorReset}},
      {"linux", {}, {}, {kKeypadOn, kKeypadOff, "\x1b[?1036", "\x1b]"}},
      // Alt for the terminal around a multiplexer too, through its passthrough.
      {"tmux-256color",
       {"\x1bPtmux;\x1b\x1b[?1036s\x1b\x1b[?1036h\x1b\\"},
       {"\x1bPtmux;\x1b\x1b[?1036r\x1b\\"},
       {"\x1bP\x1b"},
       Mux::Tmux},
      {"screen",
       {"\x1bP\x1b[?1036s\x1b[?1036h\x1b\\"},
       {"\x1bP\x1b[?1036r\x1b\\"},
       {"\x1bPtmux"},
       Mux::Screen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TerminalHost::Options o = options(c.term);
    o.multiplexer = c.mux;
    reopen(o);
    host_->restore();
    // The end is one write; the console's ends with paste mode off, the
    // others' with the fence.
    const bool console = std::string_view(c.term) == "linux";
    const std::string after = writtenAfter(kPasteOff, console ? "" : kFence);
    ASSERT_TRUE(console || !after.empty());
    const std::string all = everything();
    const std::string before = all.substr(0, all.size() - after.size());
    for (std::string_view b : c.start) EXPECT_EQ(count(before, b), 1u) << "at start: " << b.substr(1);
    for (std::string_view b : c.end) EXPECT_EQ(count(after, b), 1u) << "at the end: " << b.substr(1);
    for (std::string_view b : c.never) EXPECT_EQ(count(all, b), 0u) << b.substr(1);
  }
}

// tmux and screen say so in the environment they give their programs; tmux
// wins where screen runs inside it (both are set).
TEST(TerminalHostOptions, TheMultiplexerIsTakenFromTheEnvironment) {
  using Mux = TerminalHost::Options::Multiplexer;
  const struct {
    const char *tmux, *sty;
    Mux want;
  } cases[] = {
      {nullptr, nullptr, Mux::None},
      {"/tmp/tmux-0/default,123,0", nullptr, Mux::Tmux},
      {nullptr, "123.pts-0.host", Mux::Screen},
      {"/tmp/tmux-0/default,123,0", "123.pts-0.host", Mux::Tmux},
      {"", "", Mux::None},
  };
  const char* tmuxWas = std::getenv("TMUX");
  const char* styWas = std::getenv("STY");
  const std::string tmuxKept = tmuxWas ? tmuxWas : "", styKept = styWas ? styWas : "";
  for (const auto& c : cases) {
    c.tmux ? ::setenv("TMUX", c.tmux, 1) : ::unsetenv("TMUX");
    c.sty ? ::setenv("STY", c.sty, 1) : ::unsetenv("STY");
    EXPECT_EQ(TerminalHost::Options::fromEnvironment().multiplexer, c.want)
        << (c.tmux ? c.tmux : "-") << " " << (c.sty ? c.sty : "-");
  }
  tmuxWas ? ::setenv("TMUX", tmuxKept.c_str(), 1) : ::unsetenv("TMUX");
  styWas ? ::setenv("STY", styKept.c_str(), 1) : ::unsetenv("STY");
}

// The terminal said Alt was already Esc (DECRQM: set), so the end leaves it so.
TEST_F(TerminalHostTest, TheCallersMetaModeIsGivenBack) {
  ASSERT_TRUE(written("\x1b[?1036$p"));
  type("\x1b[?1036;1$y");
  host_->wait(host_->now() + 2);
  host_->restore();
  const std::string after = writtenAfter(kPasteOff, kFence);
  EXPECT_EQ(count(after, kMetaEscOn), 1u);
  EXPECT_EQ(count(after, kMetaEscOff), 0u);
}

// mlterm has no OSC 110: the foreground it reported at start is set back,
// and a report that could break out of the sequence is not.
TEST_F(TerminalHostTest, MltermsForegroundIsSetBackAsItReportedIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b]10;rgb:0000/0000/0000\x1b\\", "\x1b]10;rgb:0000/0000/0000\a"},
      {"\x1b]10;rgb:0;\x1b[2J\x1b\\", ""},  // not a colour: nothing goes back
  };
  for (const auto& [report, back] : cases) {
    SCOPED_TRACE(report.substr(1));
    reopen(options("mlterm"));
    ASSERT_TRUE(written("\x1b]10;?\a"));
    type(report);
    host_->wait(host_->now() + 2);
    host_->restore();
    const std::string after = writtenAfter(kPasteOff, kFence);
    EXPECT_EQ(count(after, "\x1b]10;"), back.empty() ? 0u : 1u);
    if (!back.empty()) {
      EXPECT_EQ(count(after, back), 1u);
    }
    EXPECT_EQ(count(after, kForegroundReset), back.empty() ? 1u : 0u);
    EXPECT_EQ(count(after, "\x1b[2J"), 0u);
  }
}

// Back from a suspend the shell has had the terminal: our modes go out again.
TEST_F(TerminalHostTest, ContinuedAfterASuspendSetsOurModesAgain) {
  ASSERT_TRUE(written(kCursorGrey));
  ::raise(SIGCONT);
  host_->takeKey();
  ASSERT_TRUE(writtenAfter(kCursorGrey, kCursorGrey).size() > 0);
  const std::string all = everything();
  EXPECT_EQ(count(all, kKeypadOn), 2u);
  EXPECT_EQ(count(all, kMetaEscOn), 2u);
}

// A signal that ends the run undoes the modes from its handler.
TEST(TerminalHostSignal, AnEndingSignalUndoesOurModes) {
  int master = -1;
  int slave = -1;
  winsize ws{};
  ws.ws_row = kRows;
  ws.ws_col = kCols;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalHost::Options o;
    o.term = "xterm-256color";
    std::string whyNot;
    auto host = TerminalHost::open(slave, slave, o, whyNot);
    if (!host) ::_exit(2);
    ::raise(SIGTERM);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  std::string seen;
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) break;
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  ::close(master);
  ::close(slave);
  const auto at = seen.find(kPasteOff);
  ASSERT_NE(at, std::string::npos);
  const std::string after = seen.substr(at);
  for (std::string_view b : {kKeypadOff, kMetaEscOff, kCursorReset})
    EXPECT_NE(after.find(b), std::string::npos) << b.substr(1);
}

TEST_F(TerminalHostTest, AHangUpEndsTheWait) {
  stopReader();
  ::close(master_);
  master_ = -1;
  EXPECT_THROW(host_->wait(std::nullopt), TerminalGone);
}

TEST_F(TerminalHostTest, ATerminalThatCannotBeSetUpAfterASuspendIsLost) {
  stopReader();
  ::close(master_);  // the terminal hangs up: tcsetattr fails from now on
  master_ = -1;
  ::raise(SIGCONT);
  try {
    host_->present(Frame{});
    ADD_FAILURE() << "no error";
  } catch (const TerminalGone& gone) {
    EXPECT_EQ(std::string_view(gone.what()).substr(0, 34), "cannot set up the terminal again: ");
  }
}

}  // namespace
}  // namespace keltun
