#include <algorithm>
#include <string_view>

#include "Escapes.h"
#include "TerminalSignals.h"
#include "TtyHost.h"

namespace keltun {

namespace {

// What a terminal may report as a colour and get back: rgb:rrrr/gggg/bbbb,
// #rrggbb or a name. Nothing that could end the sequence it goes back in.
bool isColourSpec(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' ||
           c == '/' || c == '#' || c == '.';
  });
}

}  // namespace

void TtyHost::appendQueries(std::string& out) {
  // The console knows neither protocol, and its parser would print parts
  // of the queries as text.
  if (!linux_) {
    out += esc::kQueries;
    answersDue_ = 1;
  }
  if (family_ == TermFamily::Mlterm) out += esc::kAskForeground;
}

void TtyHost::appendFence(std::string& out) {
  if (linux_) return;
  out += esc::kAskDa1;
  ++answersDue_;
}

void TtyHost::handleReplies() {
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

void TtyHost::drainAnswers() {
  const std::int64_t until = monotonicNs() + answerNs_;
  for (std::int64_t t = monotonicNs(); answersDue_ > 0 && t < until; t = monotonicNs()) {
    pollInput(until - t);
    tty::takeEvents();
    while (decoder_.nextKey()) {
    }
  }
}

}  // namespace keltun
