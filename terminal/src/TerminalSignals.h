#pragma once
// Signals for the terminal host. A handler can only use what was prepared
// before it ran, so the terminal's saved settings and the bytes that undo our
// modes live here, in the one piece of process-wide state the host has: there
// is one controlling terminal and one set of signal dispositions per process.
//
//   a signal that would end the      restore, remove the save's temporary
//   process (INT TERM HUP QUIT USR1  file (signalSafeTempFiles), then die
//   ALRM ... SEGV ABRT ...)          of the same signal
//   SIGPIPE SIGXFSZ                  ignored: the write fails and is reported
//   SIGTSTP                          restore, stop; on waking report Continued
//   SIGCONT                          report Continued (raw mode again, repaint)
//   SIGWINCH                         report Resized
//
// Reports go through a self-pipe, so a host blocked in poll() wakes up.

#include <termios.h>

#include <string_view>

namespace keltun::tty {

enum Event : unsigned {
  kResized = 1,
  kContinued = 2,
};

// Installs the handlers for the terminal on `fd` with its settings from
// before raw mode, and unblocks the signals they handle.
void arm(int fd, const termios& saved);
// The bytes a handler writes before it restores the settings.
void setRestoreBytes(std::string_view bytes);
// Puts back the dispositions and the signal mask from before arm().
void disarm();

// The read end of the self-pipe; readable when events are pending.
int wakeFd();
// Takes the pending events (a set of Event bits).
unsigned takeEvents();

}  // namespace keltun::tty
