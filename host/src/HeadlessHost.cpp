/*
 * Plays a script of keys against a virtual clock that moves only in wait and idle. settleHead
 * fixes the arrival tick of the script's head; takeKey hands that entry over once the clock has
 * reached the tick, then clears it so that the next entry can be settled.
 */
#include "host/HeadlessHost.h"

#include <algorithm>
#include <utility>

#include "host/FrameText.h"
#include "host/cp437.h"

namespace keltun {

HeadlessHost& HeadlessHost::press(KeyEvent key, When when, Ticks t) {
  script_.push_back({when, t, Input::pressed(key)});
  return *this;
}

HeadlessHost& HeadlessHost::paste(std::string_view cp437, When when, Ticks t) {
  script_.push_back({when, t, Input::pasted(std::string(cp437))});
  return *this;
}

HeadlessHost& HeadlessHost::type(std::string_view cp437, When when, Ticks t) {
  for (char c : cp437) {
    press(KeyEvent::ch(static_cast<std::uint8_t>(c)), when, t);
    // Later characters of one call follow the first straight away.
    if (when == When::At) {
      when = When::After;
      t = 0;
    }
  }
  return *this;
}

void HeadlessHost::present(const Frame& frame) { frame_ = frame; }

void HeadlessHost::settleHead(bool idling) {
  if (script_.empty() || headArrival_) return;
  const Entry& e = script_.front();
  switch (e.when) {
    case When::At: headArrival_ = e.t; break;
    case When::After: headArrival_ = lastArrival_ + e.t; break;
    case When::OnIdle:
      // A wait with a deadline does not count as idling, so the key stays unsettled through a
      // pause.
      if (idling) headArrival_ = now_;
      break;
  }
}

std::optional<Input> HeadlessHost::takeKey() {
  settleHead(false);
  if (!headArrival_ || *headArrival_ > now_) return std::nullopt;
  Input in = std::move(script_.front().input);
  script_.pop_front();
  // An At entry may name a tick before the previous arrival; After still counts from the later
  // one: At 50, At 30, After 5 arrives at 55.
  lastArrival_ = std::max(*headArrival_, lastArrival_);
  headArrival_.reset();
  return in;
}

void HeadlessHost::wait(std::optional<Ticks> deadline) {
  settleHead(!deadline.has_value());
  if (headArrival_) {
    const Ticks arrive = std::max(*headArrival_, now_);
    now_ = deadline ? std::min(*deadline, arrive) : arrive;
    return;
  }
  // Without a deadline even an OnIdle head has been settled, so no arrival here means an empty
  // script.
  if (!deadline) throw ScriptEnded{};
  now_ = std::max(now_, *deadline);
}

void HeadlessHost::idle() {
  settleHead(true);
  if (!headArrival_) throw ScriptEnded{};
  // A spinning poll loop costs one virtual tick per pass.
  if (*headArrival_ > now_) ++now_;
}

std::string HeadlessHost::row(int r) const { return rowText(frame_, r); }

std::string HeadlessHost::text() const { return frameText(frame_); }

}  // namespace keltun
