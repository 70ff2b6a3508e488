// KELTUN: takes over the terminal, runs the program, gives the terminal back.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "console/Console.h"
#include "program/CodeFile.h"
#include "shell/Shell.h"
#include "terminal/SignalTempFiles.h"
#include "terminal/TerminalHost.h"

namespace {

constexpr const char* kUsage =
    "Usage: keltun [--help | --version]\n"
    "Browse the code page 437 character set, draw example boxes and borders on an\n"
    "80x25 text screen, and save the BASIC statements that redraw a box to\n"
    "TESTBOX.BAS in the current directory. Run it without arguments in a terminal\n"
    "of at least 80x25; the keys are on each screen and in keltun(1).\n";

// Both answer on standard output and leave the terminal alone, so they work
// in pipes and scripts; a failed write is an error, as for any filter.
int answer(const char* text) {
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "keltun: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return answer(kUsage);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return answer("keltun " KELTUN_VERSION "\n");
  if (argc > 1) {
    std::fputs("keltun: takes no arguments (try --help)\n", stderr);
    return 2;
  }
  // Start-up is inside the handlers too: an exception while the terminal is
  // being set up would otherwise end in std::terminate, with no message and
  // perhaps without the unwinding that gives the terminal back.
  std::unique_ptr<keltun::TerminalHost> host;
  const auto restore = [&host] {
    if (host) host->restore();
  };
  int status = 1;
  bool damaged = false;
  try {
    std::string whyNot;
    host = keltun::TerminalHost::open(whyNot);
    if (!host) {
      std::fprintf(stderr, "keltun: %s\n", whyNot.c_str());
      return 1;
    }
    keltun::Console con(*host);
    keltun::CodeFile file(keltun::signalSafeTempFiles());
    status = keltun::runProgram(con, file);
    damaged = file.damaged();
  } catch (const keltun::QuitOnNotice&) {
    // Status 130, as a shell reports a program ended by Ctrl+C.
    restore();
    return 130;
  } catch (const keltun::TerminalGone& gone) {
    restore();
    std::fprintf(stderr, "keltun: %s\n", gone.what());
    return 1;
  } catch (const std::bad_alloc&) {
    restore();
    std::fputs("keltun: out of memory\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    restore();
    std::fprintf(stderr, "keltun: %s\n", e.what());
    return 1;
  } catch (...) {
    restore();
    std::fputs("keltun: stopped by an unexpected error\n", stderr);
    return 1;
  }
  restore();
  // Below the report, which names the first failure as always.
  if (damaged)
    std::fputs(
        "keltun: TESTBOX.BAS is damaged: the save could neither put the earlier file back nor finish "
        "the new one, and it now holds parts of both\n",
        stderr);
  return status;
}
