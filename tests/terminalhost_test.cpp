// The terminal host on a pseudo-terminal in this process: it takes the
// terminal into raw mode and gives it back as it was, turns typed bytes into
// PC keys, puts frames on the terminal as glyphs, and ends on a hang-up.

#include "terminal/TerminalHost.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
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
    std::string whyNot;
    host_ = TerminalHost::open(slave_, slave_, whyNot);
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
      if (auto k = host_->takeKey())
        got.push_back(*k);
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
