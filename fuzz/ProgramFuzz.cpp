// The whole program on a key stream with arrival ticks.
//
// Input: byte 0 sets the redirection of input (bit 0) and output (bit 1),
// and with bit 2 the disk fills up after (byte 0 >> 3) * 8 bytes; then each
// byte is a key press, arriving as soon as the program waits for a key,
// except
//   0x00      a bare press (a modifier alone)
//   0xFD n    a paste of the next n bytes as one unit
//   0xFE s    the extended key with scan code s
//   0xFF d    the next key arrives d ticks after the one before it, so it can
//             land in the middle of a pause
//
// Work is bounded: typed numbers stay small and a run ends after a budget of
// drawn characters. Checks: no crash; no hang (every host call either takes
// a key or moves the virtual clock, within a bound); the stack stays as deep
// as one screen needs, however far the keys navigate; TESTBOX.BAS, whenever
// it exists, is a whole file, even when the disk filled up during a save,
// and no temporary file is left beside it.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "Check.h"
#include "Targets.h"
#include "console/Console.h"
#include "host/HeadlessHost.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"
#include "support/Kit.h"

namespace keltun::fuzz {

namespace {

namespace fs = std::filesystem;

// Longer inputs only repeat what shorter ones do, more slowly.
constexpr std::size_t kMaxInput = 4096;
// Host calls in a row that neither take a key nor move the clock.
constexpr int kMaxStall = 100000;
// Virtual time with no key taken: ten minutes is far beyond any pause.
constexpr Ticks kMaxQuiet = Ticks{18} * 600;
// One screen, its typed input and its error report fit in far less.
constexpr std::uintptr_t kMaxStack = std::uintptr_t{128} * 1024;
// Characters drawn in one run, a few hundred screens' worth; past it the run
// ends as if the keys had run out.
constexpr std::uint64_t kMaxDrawn = 5'000'000;

std::uintptr_t stackHere() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

// A headless host that watches the program's progress and stack.
class Watchdog : public HeadlessHost {
 public:
  explicit Watchdog(std::uintptr_t base) : base_(base) {}
  struct WorkDone {};
  void watch(const Screen& screen) { screen_ = &screen; }

  void present(const Frame& frame) override {
    observe(false);
    HeadlessHost::present(frame);
  }
  void bell() override {
    observe(false);
    HeadlessHost::bell();
  }
  std::optional<KeyEvent> takeKey() override {
    auto k = HeadlessHost::takeKey();
    observe(k.has_value());
    return k;
  }
  void wait(std::optional<Ticks> deadline) override {
    HeadlessHost::wait(deadline);
    observe(false);
  }
  void idle() override {
    HeadlessHost::idle();
    observe(false);
  }

 private:
  // Marked noinline so that its own frame sits below its caller's.
  [[gnu::noinline]] void observe(bool tookKey) {
    if (screen_ && screen_->version() > kMaxDrawn) throw WorkDone{};
    KELTUN_FUZZ_CHECK(base_ - stackHere() < kMaxStack, "the stack grows with navigation");
    if (tookKey) lastKeyAt_ = now();
    if (tookKey || now() != lastNow_) {
      stall_ = 0;
    } else {
      KELTUN_FUZZ_CHECK(++stall_ < kMaxStall, "busy without taking a key or moving the clock");
    }
    lastNow_ = now();
    KELTUN_FUZZ_CHECK(now() - lastKeyAt_ < kMaxQuiet, "waits forever without reading a key");
  }

  std::uintptr_t base_;
  Ticks lastNow_ = 0;
  Ticks lastKeyAt_ = 0;
  int stall_ = 0;
  const Screen* screen_ = nullptr;
};

// A pretend disk with `room` bytes left for the whole run.
CodeFile::Disk smallDisk(std::size_t room) {
  return [room](std::size_t size) mutable -> CodeFile::Room {
    if (room == 0) return {0, ENOSPC};
    const std::size_t n = std::min(size, room);
    room -= n;
    return {n};
  };
}

// Typed numbers stay below 1000: at most three digits between line ends and
// no exponent or &H/&O constant. A located box may legally be 32767 wide over
// 65535 rows; drawing its two billion characters takes seconds and would
// pass for a hang.
bool keepsNumbersSmall(std::uint8_t key, int& digits) {
  if (key == '\r') digits = 0;
  if (key >= '0' && key <= '9') return digits++ < 3;
  if (key == '&') return false;
  const bool exponent = key == 'E' || key == 'e' || key == 'D' || key == 'd';
  return !(exponent && digits > 0);
}

void script(HeadlessHost& host, const std::uint8_t* data, std::size_t size) {
  auto when = HeadlessHost::When::OnIdle;
  Ticks delay = 0;
  int digits = 0;
  auto press = [&](KeyEvent k) {
    host.press(k, when, delay);
    when = HeadlessHost::When::OnIdle;
    delay = 0;
  };
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    const std::uint8_t arg = i + 1 < size ? data[i + 1] : 0;
    switch (b) {
      case 0x00: press(KeyEvent::bare()); break;
      case 0xFD: {
        std::string text;
        const std::size_t end = std::min(size, i + 2 + arg);
        for (std::size_t k = i + 2; k < end; ++k)
          if (keepsNumbersSmall(data[k], digits)) text.push_back(static_cast<char>(data[k]));
        host.paste(text, when, delay);
        when = HeadlessHost::When::OnIdle;
        delay = 0;
        i = end - 1;
        break;
      }
      case 0xFE:
        press(KeyEvent::ext(arg));
        ++i;
        break;
      case 0xFF:
        when = HeadlessHost::When::After;
        delay = arg;
        ++i;
        break;
      default:
        if (keepsNumbersSmall(b, digits)) press(KeyEvent::ch(b));
        break;
    }
  }
}

// One directory for the whole fuzzing process, removed at its end. Never
// destroyed itself, so that the removal at exit still finds its name.
const fs::path& workDir() {
  static const kit::TempDir* const dir = new kit::TempDir("keltun-fuzz");
  static const int removal = std::atexit([] { delete dir; });
  (void)removal;
  return dir->path();
}

void checkFiles(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    KELTUN_FUZZ_CHECK(e.path().filename() == CodeFile::kName, "nothing but TESTBOX.BAS is left behind");
    const std::string bytes = kit::readFile(e.path());
    KELTUN_FUZZ_CHECK(bytes.rfind("CLS\r\n", 0) == 0, "TESTBOX.BAS starts with CLS");
    KELTUN_FUZZ_CHECK(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0,
                      "TESTBOX.BAS ends with a whole line");
  }
}

[[gnu::noinline]] void run(Watchdog& host, const fs::path& dir, CodeFile::Disk disk) {
  Console con(host);
  host.watch(con.screen());
  TempFileSlot temps;
  CodeFile file(temps, dir, std::move(disk));
  try {
    const int status = runProgram(con, file);
    KELTUN_FUZZ_CHECK(status == 0 || status == 1, "exit status 0 or 1");
  } catch (const HeadlessHost::ScriptEnded&) {
  } catch (const Watchdog::WorkDone&) {
  }
}

}  // namespace

int program(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  size = std::min(size, kMaxInput);
  Watchdog host(stackHere());
  host.setRedirected(data[0] & 1, data[0] & 2);
  script(host, data + 1, size - 1);
  const std::size_t room = static_cast<std::size_t>(data[0] >> 3) * 8;
  run(host, workDir(), data[0] & 4 ? smallDisk(room) : nullptr);
  checkFiles(workDir());
  return 0;
}

}  // namespace keltun::fuzz
