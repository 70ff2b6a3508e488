#pragma once
// The browser: frames go to the page, which draws them on a canvas in the
// VGA font; keys come from the page as terminal bytes, for the same key
// decoder as the terminal; waiting is an await on the next key or timer.

#include <cstdint>
#include <string>

#include "host/Host.h"
#include "keydecoder/KeyDecoder.h"

namespace keltun {

class BrowserHost final : public Host {
 public:
  BrowserHost();

  void present(const Frame& frame) override;
  void bell() override;
  std::optional<Input> takeKey() override;
  Ticks now() override;
  void wait(std::optional<Ticks> deadline) override;
  void writeOutput(std::string_view text) override;

 private:
  // Feeds the decoder whatever the page has collected since the last time.
  void drainInput();
  double millis() const;
  std::int64_t nanos() const;  // millis() on the clock of now()

  KeyDecoder decoder_;
  double start_;
  std::string text_;  // the frame as 25 lines of UTF-8, for the page's text copy
};

}  // namespace keltun
