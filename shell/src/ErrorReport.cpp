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
  for (std::string_view part : {" in ", "line ", "0", " of ", "module "}) line += part;
  line += kModule;
  line += " at address ";
  line += place;
  return line;
}

}  // namespace

int reportError(Console& con, const BasicError& error) {
  // A failure must not reach the shell as success.
  constexpr int kStatus = 1;
  const std::string line = reportLine(error.code());

  if (con.outputRedirected()) {
    con.flush();
    con.writeOutput("\n" + line + "\n");
    return kStatus;
  }

  con.print() << lineEnd;
  con.print() << line << lineEnd;
  if (!con.inputRedirected()) {
    con.print() << lineEnd;
    con.print() << kHitAnyKey;
    // Keys pressed during the delay do not cut it short; they are typed
    // ahead and dropped with the rest.
    con.delayDiscarding(1);
    con.nextKey();
    con.print() << lineEnd;
  }
  con.flush();
  return kStatus;
}

}  // namespace keltun
