// KELTUN: takes over the terminal, runs the program, gives the terminal back.

#include <cstdio>
#include <string>

#include "console/Console.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"
#include "terminal/TerminalHost.h"

int main() {
  std::string whyNot;
  auto host = keltun::TerminalHost::open(whyNot);
  if (!host) {
    std::fprintf(stderr, "keltun: %s\n", whyNot.c_str());
    return 1;
  }
  int status = 1;
  try {
    keltun::Console con(*host);
    keltun::CodeFile file;
    status = keltun::runProgram(con, file);
  } catch (const keltun::QuitOnNotice&) {
    // Status 130, as a shell reports a program ended by Ctrl+C.
    host->restore();
    return 130;
  } catch (const keltun::TerminalGone& gone) {
    host->restore();
    std::fprintf(stderr, "keltun: %s\n", gone.what());
    return 1;
  }
  host->restore();
  return status;
}
