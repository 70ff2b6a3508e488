// The report of an error that the program does not survive:
//
//   <line end>
//   Disk full in line 0 of module KELTUN   at address 1E5B:04D0
//   <line end>
//   Hit any key to return to system          (only when neither input nor
//   <key, not shown> <line end>               output is redirected)
#include <cstdio>

#include "shell/Shell.h"

namespace keltun {

namespace {

constexpr std::string_view kModule = "KELTUN  ";  // padded to eight
constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

// The place the report names: the program's one code segment and an offset
// per error code, so an error always names the same place.
constexpr unsigned kSegment = 0x1E5B;
constexpr unsigned placeOffset(int code) { return (0x0100u + 0x10u * static_cast<unsigned>(code)) & 0xFFFFu; }

std::string reportLine(int code) {
  char place[10];
  std::snprintf(place, sizeof place, "%04X:%04X", kSegment, placeOffset(code));
  std::string line(errorMessage(code));
  for (std::string_view piece : {" in ", "line ", "0", " of ", "module "}) line += piece;
  line += kModule;
  line += " at address ";
  line += place;
  return line;
}

// Keys pressed during the delay do not cut it short; they are typed ahead and
// dropped with the rest.
void delayDroppingKeys(Console& con, Ticks ticks) {
  Host& host = con.host();
  con.flush();
  const Ticks deadline = host.now() + ticks;
  while (host.now() < deadline) {
    host.wait(deadline);
    con.keyboard().discardTypeahead();
  }
  con.keyboard().discardTypeahead();
}

}  // namespace

int reportError(Console& con, const BasicError& error) {
  // A failure must not reach the shell as success.
  constexpr int kStatus = 1;
  Host& host = con.host();
  const std::string line = reportLine(error.code());

  if (host.outputRedirected()) {
    con.flush();
    host.writeOutput("\n" + line + "\n");
    return kStatus;
  }

  con.print() << lineEnd;
  con.print() << line << lineEnd;
  if (!host.inputRedirected()) {
    con.print() << lineEnd;
    con.print() << kHitAnyKey;
    delayDroppingKeys(con, Keyboard::pauseTicks(1));
    con.keyboard().nextKey();
    con.print() << lineEnd;
  }
  con.flush();
  return kStatus;
}

}  // namespace keltun
