#include "support/Endless.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "console/Console.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"
#include "support/Harness.h"

namespace keltun::testing {

std::uintptr_t stackHere() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

namespace {

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

std::optional<Input> EndlessHost::takeKey() {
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
  return Input::pressed(KeyEvent::ch(static_cast<std::uint8_t>(c)));
}

void EndlessHost::wait(std::optional<Ticks> deadline) {
  probe();
  if (deadline)
    now_ = std::max(now_, *deadline);
  else
    ready_ = true;
}

void EndlessHost::probe() { deepest_ = std::max(deepest_, base_ - stackHere()); }

namespace {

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
      {"xA Z65\rM", {ScreenId::AsciiTour, ScreenId::MainMenu}},
      // A full-screen box, redone, then back to the menu from the save menu.
      {"B219\r2\r", {ScreenId::FullScreenBox, ScreenId::RedoMenu}},
      {"1\r219\r3\r", {ScreenId::FullScreenBox, ScreenId::MainMenu}},
      // A located box, redone as a roll-your-own box, redone as a located box.
      {"C40\r219\r5,10\r12\r2\r", {ScreenId::LocatedBox, ScreenId::RedoMenu}},
      {"4\r1", {ScreenId::RollYourOwnMenu, Next::rollYourOwn(2)}},
      {"219\r178\r2\r", {ScreenId::RedoMenu}},
      {"2\r40\r219\r5,10\r12\r3\r", {ScreenId::LocatedBox, ScreenId::MainMenu}},
      // The menus alone cost least; they make up most of the walk.
      // The gallery, a wrong key there, two designs, and out with Q.
      {"D?A2\r", {ScreenId::SpecialBoxGallery, Next::special('A'), ScreenId::RedoMenu}},
      {"3\rl3\r", {ScreenId::SpecialBoxGallery, Next::special('L'), ScreenId::MainMenu}},
      {"DQ", {ScreenId::SpecialBoxGallery, ScreenId::MainMenu}},
      {"E5E5E5E5E5E5E5E5E5E5", repeated({ScreenId::RollYourOwnMenu, ScreenId::MainMenu}, 10)},
  };
  return legs;
}

}  // namespace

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

[[gnu::noinline]] Figures navigate(long transfers, int readings) {
  TempDir dir;
  EndlessHost host(cycleKeys(), stackHere());
  Console con(host);
  TempFileSlot temps;
  CodeFile file(temps, dir.path());
  const std::vector<Next> expected = cycleScreens();
  Figures f;
  Next next = ScreenId::MainMenu;
  for (long i = 0; i < transfers; ++i) {
    next = runScreen(next, con, file);
    const Next want = expected[static_cast<std::size_t>(i) % expected.size()];
    if (next != want) {
      ADD_FAILURE() << "transfer " << i << " went to screen " << next << ", not " << want;
      break;
    }
    f.transfers = i + 1;
    if (f.transfers == static_cast<long>(expected.size())) f.firstCycleStack = host.deepest();
    // Memory is read `readings` times along the walk; the first reading is the base.
    if (f.transfers % (transfers / readings) == 0) {
      const long rss = residentBytes();
      if (f.transfers == transfers / readings) f.rssAfterWarmUp = rss;
      f.peakRss = std::max(f.peakRss, rss);
    }
  }
  f.deepestStack = host.deepest();
  return f;
}

}  // namespace keltun::testing
