#pragma once
// One screen at a time on a headless console, with a save directory of its
// own: what the screens' tests below the shell need. A screen function is
// called directly; the Next it returns is the screen it hands over to.
// Flows through several screens go through the shell (support/Harness.h).

#include <fstream>
#include <string>
#include <string_view>

#include "host/TempFiles.h"
#include "program/CodeFile.h"
#include "support/ConsoleHarness.h"

namespace keltun::testing {

class ScreenHarness : public ConsoleHarness {
 protected:
  TempDir dir;
  TempFileSlot temps;
  CodeFile file{temps, dir.path()};

  std::string saved() { return readFile(file.path()); }
  // An earlier TESTBOX.BAS.
  void writeOld(std::string_view bytes) { std::ofstream(file.path(), std::ios::binary) << bytes; }
};

}  // namespace keltun::testing
