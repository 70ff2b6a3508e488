#pragma once
// An endless walk through the screens, for the constant-stack tests.
//
// The host never runs dry: it types a fixed cycle of keys, one whenever the
// program waits for a key, and lets every pause run to its end. At each wait
// it notes how deep the stack is below the loop that runs the screens. The
// cycle goes through every screen that can be left by a key without saving.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "program/Next.h"

namespace keltun::testing {

std::uintptr_t stackHere();

class EndlessHost : public Host {
 public:
  EndlessHost(std::string cycle, std::uintptr_t base) : cycle_(std::move(cycle)), base_(base) {}

  // After this many keys the host types `finale` once and then the cycle on.
  void finishWith(long afterKeys, std::string finale) {
    finaleAt_ = afterKeys;
    finale_ = std::move(finale);
  }

  void present(const Frame&) override { probe(); }
  void bell() override {}
  std::optional<Input> takeKey() override;
  Ticks now() override { return now_; }
  void wait(std::optional<Ticks> deadline) override;
  void idle() override {
    probe();
    ready_ = true;
  }
  void writeOutput(std::string_view) override {}

  std::uintptr_t deepest() const { return deepest_; }
  long typed() const { return typed_; }

 private:
  [[gnu::noinline]] void probe();

  std::string cycle_;
  std::size_t next_ = 0;
  std::uintptr_t base_;
  std::uintptr_t deepest_ = 0;
  Ticks now_ = 0;
  bool ready_ = false;
  long typed_ = 0;
  long finaleAt_ = -1;
  std::string finale_;
};

// The keys of one cycle, and the screens it passes through in order.
std::string cycleKeys();
std::vector<Next> cycleScreens();

struct Figures {
  long transfers = 0;
  std::uintptr_t firstCycleStack = 0;
  std::uintptr_t deepestStack = 0;
  long rssAfterWarmUp = 0;
  long peakRss = 0;
};

// Runs `transfers` screens from the main menu, each checked against the
// cycle; resident memory is read `readings` times along the way.
Figures navigate(long transfers, int readings = 10);

}  // namespace keltun::testing
