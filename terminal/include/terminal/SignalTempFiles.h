#pragma once
// The terminal edition's record of a save's temporary file: the signal
// handlers that TerminalHost installs remove the file it names before a
// signal ends the process. One per process, as signal handlers are.

#include "host/TempFiles.h"

namespace keltun {

TempFileRegistry& signalSafeTempFiles();

}  // namespace keltun
