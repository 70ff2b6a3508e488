// KELTUN in a browser tab: the program on the page's canvas, then the page is
// told how the run ended.

#include <emscripten.h>

#include "BrowserHost.h"
#include "console/Console.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"

namespace {
// clang-format off
EM_JS(void, keltun_ended, (int status, int how), { Module.keltunPage.ended(status, how); });
// clang-format on
}  // namespace

int main() {
  keltun::BrowserHost host;
  int status = 1;
  keltun::RunEnd how = keltun::RunEnd::Error;
  {
    keltun::Console con(host);
    keltun::TempFileSlot temps;  // no signal ends a page
    keltun::CodeFile file(temps);
    status = keltun::runProgram(con, file, &how);
  }
  keltun_ended(status, static_cast<int>(how));
  return status;
}
