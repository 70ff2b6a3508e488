/*
 * Forks a child that arranges a fault, runs the whole program on a scripted host and sends five
 * strings back through a pipe. The parent reads them in the order they were written, reaps the
 * child and fills an Outcome. No string carries a name, so one added on the writing side must be
 * added at the same place on the reading side. The report checks then search the screen text that
 * came back.
 */
#include "support/FaultRun.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "console/Console.h"
#include "host/HeadlessHost.h"
#include "shell/Shell.h"

namespace keltun::testing {

namespace fs = std::filesystem;
using kit::readFile;

// Text after the last line feed is dropped: "a\nb" gives only "a".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    out.push_back(text.substr(at, nl - at));
  return out;
}

namespace {

void writeAll(int fd, const std::string& s) {
  // The length goes first, so an empty string still counts as one message.
  const auto n = static_cast<std::uint32_t>(s.size());
  if (::write(fd, &n, sizeof n) != sizeof n) return;
  for (std::size_t done = 0; done < s.size();) {
    const ssize_t w = ::write(fd, s.data() + done, s.size() - done);
    if (w <= 0) return;
    done += static_cast<std::size_t>(w);
  }
}

std::string readAll(int fd) {
  std::uint32_t n = 0;
  if (::read(fd, &n, sizeof n) != sizeof n) return {};
  std::string s(n, '\0');
  for (std::size_t done = 0; done < n;) {
    const ssize_t r = ::read(fd, s.data() + done, n - done);
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  return s;
}

}  // namespace

Outcome runInChild(const ChildRun& run) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    const int out = pipeFds[1];
    if (!run.setUp()) ::_exit(kCannotSetUp);
    const fs::path dir = run.dir();
    HeadlessHost host;
    host.setRedirected(false, run.outputRedirected);
    host.type("B219\r1\r").type(" ");  // the last key answers "Hit any key"
    int status = -1;
    bool ended = false;
    {
      // This block destroys the console, the file and the temp slot before the results are
      // gathered, so the directory is listed as their destructors left it.
      Console con(host);
      TempFileSlot temps;
      CodeFile file(temps, dir, run.disk);
      try {
        status = runProgram(con, file);
        ended = true;
      } catch (const HeadlessHost::ScriptEnded&) {
      }
    }
    writeAll(out, std::to_string(status) + (ended ? " ended" : " waiting"));
    writeAll(out, host.text());
    writeAll(out, host.output());
    std::error_code ec;
    writeAll(out, fs::is_regular_file(dir / CodeFile::kName, ec) ? readFile(dir / CodeFile::kName) : "");
    std::string names;
    // With an error code, a directory that is gone yields an empty list instead of throwing.
    for (const auto& e : fs::directory_iterator(dir, ec)) names += e.path().filename().string() + "\n";
    writeAll(out, names);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  Outcome o;
  // Read before waiting: a child with more to send than the pipe holds would block in write and
  // never exit.
  const std::string head = readAll(pipeFds[0]);
  o.screen = readAll(pipeFds[0]);
  o.output = readAll(pipeFds[0]);
  o.file = readAll(pipeFds[0]);
  const std::string names = readAll(pipeFds[0]);
  ::close(pipeFds[0]);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == kCannotSetUp) o.setup = kCannotSetUp;
  if (!head.empty()) {
    o.status = std::stoi(head);
    o.ended = head.find("ended") != std::string::npos;
  }
  o.names = lines(names);
  std::sort(o.names.begin(), o.names.end());
  return o;
}

bool isReport(const std::string& line, const std::string& message, bool alone) {
  const std::string head = message + " in line 0 of module KELTUN   at address ";
  if (line.rfind(head, 0) != 0 || line.size() < head.size() + 9) return false;
  for (std::size_t i = 0; i < 9; ++i) {
    const char c = line[head.size() + i];
    // Four hex digits, a colon, four more: 0A3F:01B2 passes, 0a3f:01b2 does not.
    if (i == 4 ? c != ':' : !std::isxdigit(static_cast<unsigned char>(c)) || std::islower(c)) return false;
  }
  return !alone || line.find_first_not_of(' ', head.size() + 9) == std::string::npos;
}

void expectReport(const Outcome& o, const std::string& message) {
  const std::vector<std::string> rows = lines(o.screen);
  bool found = false;
  for (std::size_t r = 0; r + 2 < rows.size(); ++r)
    found |=
        isReport(rows[r], message, false) && rows[r + 2].rfind("Hit any key to return to system", 0) == 0;
  EXPECT_TRUE(found) << "no report of " << message << " in:\n" << o.screen;
  EXPECT_TRUE(o.ended) << "the program still waits";
  EXPECT_EQ(o.status, 1);
}

bool dropPrivileges() {
  if (::geteuid() != 0) return true;
  // The user id goes last, since the group calls need the root rights it gives up.
  return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

}  // namespace keltun::testing
