#pragma once
// The terminal host itself, behind TerminalHost: raw mode, keys through the
// decoder, frames through the renderer, and the queries that ask the
// terminal what it can do (TtyAnswers.cpp).

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "keydecoder/KeyDecoder.h"
#include "keydecoder/TermFamily.h"
#include "terminal/Renderer.h"
#include "terminal/TerminalHost.h"

namespace keltun {

class TtyHost final : public TerminalHost {
 public:
  // `closedAtStart`: bit n set when descriptor n was closed before /dev/null
  // took its place.
  TtyHost(int in, int out, bool owned, const termios& saved, const Options& options, int closedAtStart);
  ~TtyHost() override { restore(); }

  // Raw mode and our modes on; the queries go out and are answered while
  // the program already runs.
  bool start(std::string& whyNot);

  void present(const Frame& frame) override;
  void bell() override { send("\a"); }
  std::optional<Input> takeKey() override;
  Ticks now() override;
  void wait(std::optional<Ticks> deadline) override;
  bool inputRedirected() const override { return inputRedirected_; }
  bool outputRedirected() const override { return outputRedirected_; }
  void writeOutput(std::string_view text) override;
  void restore() override;

 private:
  static std::int64_t monotonicNs();
  KeyDecoder::Millis millis() const { return (monotonicNs() - start_) / 1'000'000; }

  // Keypad-transmit mode, Alt as Esc, and a cursor that shows on black: sent
  // at start and again after a suspend, when the shell may have changed them.
  void appendOurModes(std::string& out) const;
  // And what undoes them, on every way out.
  void appendOurModesOff(std::string& out) const;
  void closeOwned();
  bool enterRaw();
  void readSize();
  // What a signal handler sends before it restores the settings: our modes
  // off, and the cursor below the screen so the shell does not write over it.
  void updateRestoreBytes();
  void paint();
  void handleEvents();
  // Reads what has arrived, waiting up to timeoutNs (-1: until something
  // happens), and decodes it.
  void pollInput(std::int64_t timeoutNs);
  // While the size notice hides the screen no key may act on it; each is
  // dropped with a bell, and Ctrl+C (or Ctrl+Break) quits.
  void dropKeysUnderNotice();
  void send(std::string_view bytes);

  // The queries and what their answers change (TtyAnswers.cpp).
  // What the terminal is asked at start.
  void appendQueries(std::string& out);
  // A fence at the end: whatever the terminal still sends (answers, key
  // releases) arrives before its answer.
  void appendFence(std::string& out);
  void handleReplies();
  // Reads until every fence has been answered, for a short while at most.
  void drainAnswers();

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

}  // namespace keltun
