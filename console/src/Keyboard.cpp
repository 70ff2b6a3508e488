/*
 * Gathers the host's key events into one queue, from which callers read single characters, whole
 * events or whole pastes. Readers pump the host first, then take from the front; when they must
 * wait, the callback runs beforehand so the display is current.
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

// Counts 18.2 ticks a second in whole numbers, rounded to the nearest: 3 seconds give 54 + 0 + 1 =
// 55, and 7 give 126 + 1 + 0 = 127.
Ticks Keyboard::pauseTicks(int seconds) {
  if (seconds <= 0) return 0;
  const int rem = seconds % 5;
  return 18 * seconds + seconds / 5 + (rem == 3 || rem == 4 ? 1 : 0);
}

void Keyboard::pump() {
  while (auto k = host_.takeKey()) {
    ++presses_;  // a paste, like a bare modifier, ends a pause
    if (k->kind == KeyEvent::Kind::Paste) {
      std::string text = host_.takePaste();
      // A paste that would pass the limit is dropped whole, not cut: with 65000 characters queued,
      // 536 more fit and 537 do not.
      if (text.empty() || queue_.size() >= kQueueLimit || pasted_ + text.size() > kPastedLimit) continue;
      pasted_ += text.size();
      queue_.push_back({*k, std::move(text)});
    } else if (k->kind != KeyEvent::Kind::Bare && queue_.size() < kQueueLimit) {
      queue_.push_back({*k, {}});
    }
  }
}

void Keyboard::waitFor(std::optional<Ticks> deadline) {
  if (beforeWait_) beforeWait_();
  host_.wait(deadline);
  pump();
}

// The queue must not be empty. A plain key has an empty paste, so pasted_ stays as it is.
Keyboard::Typed Keyboard::take() {
  Typed t = std::move(queue_.front());
  queue_.pop_front();
  pasted_ -= t.paste.size();
  return t;
}

KeyEvent Keyboard::single(Typed t) {
  if (t.key.kind != KeyEvent::Kind::Paste) return t.key;
  if (t.paste.size() > 1) {
    if (beforeWait_) beforeWait_();
    host_.bell();
  }
  // pump never queues an empty paste, so there is a first character.
  return KeyEvent::ch(static_cast<std::uint8_t>(t.paste[0]));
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
  // The second half of an extended key comes before anything queued.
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

Keyboard::Typed Keyboard::nextTyped() {
  pump();
  while (queue_.empty()) waitFor(std::nullopt);
  return take();
}

void Keyboard::pause(int seconds) {
  pump();
  // Taken after the pump, so keys typed before the pause do not end it.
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
  // Needed for a delay of zero, where the loop never runs.
  discardTypeahead();
}

void Keyboard::discardTypeahead() {
  pump();
  queue_.clear();
  pasted_ = 0;
}

}  // namespace keltun
