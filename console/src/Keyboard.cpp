/*
 * Moves host input into one queue and hands it out as strings, key events or whole pastes. Input
 * enters only through pump and leaves one entry at a time through take, or all at once through
 * discardTypeahead; both keep pasted_ in step with the paste characters still queued. The blocking
 * reads loop around waitFor, which refreshes the display, waits in the host and pumps again.
 */
#include "console/Keyboard.h"

#include <utility>

namespace keltun {

namespace {
// Keys typed ahead past this many are dropped, and so is a paste once the
// queued pastes hold this many characters: nobody waits for that much.
constexpr std::size_t kQueueLimit = 1 << 16;
constexpr std::size_t kPastedLimit = 1 << 16;
}  // namespace

Keyboard::Keyboard(Host& host, std::function<void()> beforeWait)
    : host_(host), beforeWait_(std::move(beforeWait)) {}

// Works out 18.2 ticks a second, rounded to the nearest whole tick, in integers: 3 seconds give 54
// + 0 + 1 = 55, and 7 give 126 + 1 + 0 = 127.
Ticks Keyboard::pauseTicks(int seconds) {
  if (seconds <= 0) return 0;
  const int rem = seconds % 5;
  return 18 * seconds + seconds / 5 + (rem == 3 || rem == 4 ? 1 : 0);
}

void Keyboard::pump() {
  while (auto in = host_.takeKey()) {
    ++presses_;  // a paste, like a bare modifier, ends a pause
    if (in->key.kind == KeyEvent::Kind::Paste) {
      const std::size_t size = in->paste.size();
      // An empty paste never enters the queue, so single can read paste[0]; one that would pass
      // the limit is dropped whole, not cut.
      if (size == 0 || queue_.size() >= kQueueLimit || pasted_ + size > kPastedLimit) continue;
      pasted_ += size;
      queue_.push_back(std::move(*in));
    } else if (in->key.kind != KeyEvent::Kind::Bare && queue_.size() < kQueueLimit) {
      queue_.push_back(std::move(*in));
    }
  }
}

void Keyboard::waitFor(std::optional<Ticks> deadline) {
  if (beforeWait_) beforeWait_();
  host_.wait(deadline);
  pump();
}

Input Keyboard::take() {
  Input in = std::move(queue_.front());
  queue_.pop_front();
  pasted_ -= in.paste.size();
  return in;
}

KeyEvent Keyboard::single(const Input& in) {
  if (in.key.kind != KeyEvent::Kind::Paste) return in.key;
  if (in.paste.size() > 1) {
    if (beforeWait_) beforeWait_();
    host_.bell();
  }
  return KeyEvent::ch(static_cast<std::uint8_t>(in.paste[0]));
}

std::string Keyboard::pollKey() {
  pump();
  if (queue_.empty()) {
    if (beforeWait_) beforeWait_();
    host_.idle();
    pump();
    if (queue_.empty()) return "";
  }
  const KeyEvent k = single(take());
  if (k.kind == KeyEvent::Kind::Extended) return std::string{'\0', static_cast<char>(k.code)};
  return std::string(1, static_cast<char>(k.code));
}

std::string Keyboard::waitKey() {
  if (heldScan_) {
    const char scan = static_cast<char>(*heldScan_);
    heldScan_.reset();
    return std::string(1, scan);
  }
  const KeyEvent k = nextKey();
  if (k.kind == KeyEvent::Kind::Extended) {
    heldScan_ = k.code;
    return std::string(1, '\0');
  }
  return std::string(1, static_cast<char>(k.code));
}

KeyEvent Keyboard::nextKey() { return single(nextTyped()); }

Input Keyboard::nextTyped() {
  pump();
  while (queue_.empty()) waitFor(std::nullopt);
  return take();
}

void Keyboard::pause(int seconds) {
  // Pumping before the count is taken keeps keys typed ahead from ending the pause.
  pump();
  const std::uint64_t before = presses_;
  const Ticks deadline = host_.now() + pauseTicks(seconds);
  while (presses_ == before && host_.now() < deadline) waitFor(deadline);
}

void Keyboard::delayDiscarding(int seconds) {
  if (beforeWait_) beforeWait_();
  const Ticks deadline = host_.now() + pauseTicks(seconds);
  while (host_.now() < deadline) {
    host_.wait(deadline);
    discardTypeahead();
  }
  // With zero seconds the loop does not run, and this call alone drops what was typed before.
  discardTypeahead();
}

void Keyboard::discardTypeahead() {
  pump();
  queue_.clear();
  pasted_ = 0;
}

}  // namespace keltun
