#pragma once
// A host for tests: keys come from a script, time is virtual and jumps ahead
// whenever the program waits, so a whole flow runs in microseconds and the
// same way every time.

#include <deque>
#include <string>
#include <string_view>

#include "host/Host.h"

namespace keltun {

class HeadlessHost : public Host {
 public:
  // Thrown when the program waits for a key that the script will never send:
  // the scripted run is over.
  struct ScriptEnded {};

  enum class When : std::uint8_t {
    OnIdle,  // as soon as the program waits for keys (not during a pause)
    At,      // at an absolute tick
    After,   // this many ticks after the previous scripted key arrived
  };

  HeadlessHost& press(KeyEvent key, When when = When::OnIdle, Ticks t = 0);
  // Each cp437 byte as a character key; Enter is "\r".
  HeadlessHost& type(std::string_view cp437, When when = When::OnIdle, Ticks t = 0);
  // One paste of these cp437 characters, arriving whole.
  HeadlessHost& paste(std::string_view cp437, When when = When::OnIdle, Ticks t = 0);

  void present(const Frame& frame) override;
  void bell() override { ++bells_; }
  std::optional<Input> takeKey() override;
  Ticks now() override { return now_; }
  void wait(std::optional<Ticks> deadline) override;
  void idle() override;
  bool inputRedirected() const override { return inputRedirected_; }
  bool outputRedirected() const override { return outputRedirected_; }
  void writeOutput(std::string_view text) override { output_ += text; }

  void setRedirected(bool input, bool output) {
    inputRedirected_ = input;
    outputRedirected_ = output;
  }
  // What was written to standard output instead of the screen.
  const std::string& output() const { return output_; }
  const Frame& frame() const { return frame_; }
  int bells() const { return bells_; }
  bool scriptDone() const { return script_.empty(); }

  // The last presented frame as 25 lines of UTF-8 glyphs, each 80 wide.
  std::string text() const;
  std::string row(int r) const;  // one row, 80 glyphs

 private:
  struct Entry {
    When when;
    Ticks t;
    Input input;
  };
  // Stamps the head of the script with its arrival tick once that is known.
  void settleHead(bool idling);

  std::deque<Entry> script_;
  std::optional<Ticks> headArrival_;
  Ticks lastArrival_ = 0;
  Ticks now_ = 0;
  Frame frame_{};
  int bells_ = 0;
  bool inputRedirected_ = false;
  bool outputRedirected_ = false;
  std::string output_;
};

}  // namespace keltun
