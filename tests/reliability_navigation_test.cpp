// A million screen transfers in constant stack and flat memory.
//
// The host never runs dry: it types a fixed cycle of keys, one whenever the
// program waits for a key, and lets every pause run to its end. At each wait
// it notes how deep the stack is below the loop that runs the screens. The
// cycle goes through every screen that can be left by a key without saving.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "console/Console.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"
#include "support/Harness.h"

#if defined(__SANITIZE_ADDRESS__)
#define KELTUN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELTUN_ASAN 1
#endif
#endif

namespace keltun {
namespace {

#ifdef KELTUN_ASAN
// Sanitized code runs many times slower and its allocator holds freed memory
// back on purpose, so fewer transfers and no memory figure.
constexpr long kTransfers = 50'000;
constexpr bool kMeasureMemory = false;
#else
constexpr long kTransfers = 1'000'000;
constexpr bool kMeasureMemory = true;
#endif

std::uintptr_t stackHere() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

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
  std::optional<KeyEvent> takeKey() override {
    if (!ready_) return std::nullopt;
    ready_ = false;
    ++typed_;
    char c;
    if (typed_ > finaleAt_ && typed_ <= finaleAt_ + static_cast<long>(finale_.size())) {
      c = finale_[static_cast<std::size_t>(typed_ - finaleAt_ - 1)];
    } else {
      c = cycle_[next_];
      next_ = (next_ + 1) % cycle_.size();
    }
    return KeyEvent::ch(static_cast<std::uint8_t>(c));
  }
  Ticks now() override { return now_; }
  void wait(std::optional<Ticks> deadline) override {
    probe();
    if (deadline)
      now_ = std::max(now_, *deadline);
    else
      ready_ = true;
  }
  void idle() override {
    probe();
    ready_ = true;
  }
  void writeOutput(std::string_view) override {}

  std::uintptr_t deepest() const { return deepest_; }
  long typed() const { return typed_; }

 private:
  [[gnu::noinline]] void probe() { deepest_ = std::max(deepest_, base_ - stackHere()); }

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

// One leg of the cycle: the keys it types and the screens it passes through,
// the last of which starts the next leg.
struct Leg {
  const char* keys;
  std::vector<Next> screens;
};

std::vector<Next> repeated(const std::vector<Next>& screens, int times) {
  std::vector<Next> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), screens.begin(), screens.end());
  return out;
}

const std::vector<Leg>& cycle() {
  static const std::vector<Leg> legs = {
      // A wrong key, then the tour with a close-up on its second page.
      {"xA Z65\rM", {Next::AsciiTour, Next::MainMenu}},
      // A full-screen box, redone, then back to the menu from the save menu.
      {"B219\r2\r", {Next::FullScreenBox, Next::RedoMenu}},
      {"1\r219\r3\r", {Next::FullScreenBox, Next::MainMenu}},
      // A located box, redone as a roll-your-own box, redone as a located box.
      {"C40\r219\r5,10\r12\r2\r", {Next::LocatedBox, Next::RedoMenu}},
      {"4\r1", {Next::RollYourOwnMenu, Next::rollYourOwn(2)}},
      {"219\r178\r2\r", {Next::RedoMenu}},
      {"2\r40\r219\r5,10\r12\r3\r", {Next::LocatedBox, Next::MainMenu}},
      // The menus alone cost least; they make up most of the walk.
      // The gallery, a wrong key there, two designs, and out with Q.
      {"D?A2\r", {Next::SpecialBoxGallery, Next::special('A'), Next::RedoMenu}},
      {"3\rl3\r", {Next::SpecialBoxGallery, Next::special('L'), Next::MainMenu}},
      {"DQ", {Next::SpecialBoxGallery, Next::MainMenu}},
      {"E5E5E5E5E5E5E5E5E5E5", repeated({Next::RollYourOwnMenu, Next::MainMenu}, 10)},
  };
  return legs;
}

std::string cycleKeys() {
  std::string keys;
  for (const Leg& l : cycle()) keys += l.keys;
  return keys;
}

std::vector<Next> cycleScreens() {
  std::vector<Next> screens;
  for (const Leg& l : cycle()) screens.insert(screens.end(), l.screens.begin(), l.screens.end());
  return screens;
}

struct Figures {
  long transfers = 0;
  std::uintptr_t firstCycleStack = 0;
  std::uintptr_t deepestStack = 0;
  long rssAfterWarmUp = 0;
  long peakRss = 0;
};

[[gnu::noinline]] Figures navigate(long transfers) {
  testing::TempDir dir;
  EndlessHost host(cycleKeys(), stackHere());
  Console con(host);
  TempFileSlot temps;
  CodeFile file(temps, dir.path());
  const std::vector<Next> expected = cycleScreens();
  Figures f;
  Next next = Next::MainMenu;
  for (long i = 0; i < transfers; ++i) {
    next = runScreen(next, con, file);
    const Next want = expected[static_cast<std::size_t>(i) % expected.size()];
    if (next != want) {
      ADD_FAILURE() << "transfer " << i << " went to screen " << next << ", not " << want;
      break;
    }
    f.transfers = i + 1;
    if (f.transfers == static_cast<long>(expected.size())) f.firstCycleStack = host.deepest();
    // Memory is read ten times along the walk; the first reading is the base.
    if (f.transfers % (transfers / 10) == 0) {
      const long rss = residentBytes();
      if (f.transfers == transfers / 10) f.rssAfterWarmUp = rss;
      f.peakRss = std::max(f.peakRss, rss);
    }
  }
  f.deepestStack = host.deepest();
  return f;
}

TEST(EndlessNavigation, MillionTransfersInConstantStackAndMemory) {
  const Figures f = navigate(kTransfers);
  ASSERT_EQ(f.transfers, kTransfers);
  EXPECT_GT(f.firstCycleStack, 0u);
  // The deepest wait of the first cycle is the deepest of them all.
  EXPECT_EQ(f.deepestStack, f.firstCycleStack);
  std::printf("transfers %ld, deepest stack %zu bytes, resident %ld KiB after %ld, peak %ld KiB\n",
              f.transfers, static_cast<std::size_t>(f.deepestStack), f.rssAfterWarmUp / 1024,
              f.transfers / 10, f.peakRss / 1024);
  if (kMeasureMemory) {
    EXPECT_LE(f.peakRss - f.rssAfterWarmUp, 1 << 20);
  }
}

// The program's own loop, from the title screens to the closing screen.
TEST(EndlessNavigation, WholeProgramRunsLongAndExitsCleanly) {
  testing::TempDir dir;
  EndlessHost host(cycleKeys(), stackHere());
  // The title screens wait for nothing but time; then the cycle runs
  // many times before F and a key that ends the closing screen's pause.
  host.finishWith(static_cast<long>(cycleKeys().size()) * 2000, "F ");
  Console con(host);
  TempFileSlot temps;
  CodeFile file(temps, dir.path());
  EXPECT_EQ(runProgram(con, file), 0);
  EXPECT_GT(host.typed(), static_cast<long>(cycleKeys().size()) * 2000);
}

}  // namespace
}  // namespace keltun
