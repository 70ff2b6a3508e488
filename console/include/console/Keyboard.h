#pragma once
// The one key queue that pollKey, waitKey, pause and typed answers share.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "host/Host.h"

namespace keltun {

class Keyboard {
 public:
  // `beforeWait` brings the display up to date before any wait.
  Keyboard(Host& host, std::function<void()> beforeWait);

  // "" when no key is queued; 1 character, or 0 and the scan code for an
  // extended key.
  std::string pollKey();
  // One character; for an extended key the character 0, and the scan code
  // is held back for the next waitKey.
  std::string waitKey();
  // Waits n seconds, or until a key press that comes after the pause began.
  // The key stays queued.
  void pause(int seconds);

  // The next queued key, waiting for one; extended keys whole, never the
  // held-back scan code. Of a paste, its first character; the rest is dropped
  // with one bell, as by pollKey and waitKey.
  KeyEvent nextKey();
  // For the line editor: the next queued key, or a paste whole, waiting for
  // one.
  Input nextTyped();
  // Waits n seconds whatever is pressed; the keys typed meanwhile are
  // dropped, and so is any typed before.
  void delayDiscarding(int seconds);
  // Drops every key typed ahead.
  void discardTypeahead();

  static Ticks pauseTicks(int seconds);

 private:
  void pump();
  void waitFor(std::optional<Ticks> deadline);
  Input take();
  // A single-key read: a paste gives its first character, and its rest goes
  // with one bell.
  KeyEvent single(const Input& in);

  Host& host_;
  std::function<void()> beforeWait_;
  std::deque<Input> queue_;
  std::size_t pasted_ = 0;  // characters of the pastes in queue_
  std::optional<std::uint8_t> heldScan_;
  std::uint64_t presses_ = 0;  // every press, bare modifiers included
};

}  // namespace keltun
